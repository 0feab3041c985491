#pragma once
// TLx2Interface: files of the LX2 portable recorder (a header, then the samples of a range of
// analog inputs).

#include "recorder/FileInterface.h"

class TLx2Interface : public TFileInterface {
public:
    std::string GetName() const override { return "LX2"; }
    std::string GetDescription() const override;
    std::string GetFileMask() const override { return "*.bin"; }
    // The header is plausible: inputs, counts and flags in their ranges.
    bool CanRead(platform::Stream& stream, const TWarningEvent& onWarning) const override;
    void Load(TComtrade& recording, const TStringArray& names, const TWarningEvent& onWarning,
              const TStreamArray& streams, const std::string& selection) const override;

    static const TLx2Interface& Instance();
};
