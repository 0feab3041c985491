#pragma once
// THiokiInterface: tab-separated text exports of Hioki recorders.

#include "recorder/FileInterface.h"

class THiokiInterface : public TFileInterface {
public:
    std::string GetName() const override { return "HIOKI"; }
    std::string GetDescription() const override;
    std::string GetFileMask() const override { return "*.txt"; }
    // The header lines read without error.
    bool CanRead(platform::Stream& stream, const TWarningEvent& onWarning) const override;
    void Load(TComtrade& recording, const TStringArray& names, const TWarningEvent& onWarning,
              const TStreamArray& streams, const std::string& selection) const override;

    static const THiokiInterface& Instance();
};
