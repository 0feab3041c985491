#pragma once
// The COMTRADE data-file encodings "BINARY" and "ASCII".

#include "recorder/FileInterface.h"

class TBinaryDataFileParser : public TComtradeDataFileParser {
public:
    std::string GetName() const override { return "BINARY"; }
    int GetCapabilities() const override { return pcLoad | pcSave; }
    void LoadDataFromStream(TComtrade& recording, const TStringArray& names,
                            const TWarningEvent& onWarning,
                            const TStreamArray& streams) const override;
    void SaveDataToStream(TComtrade& recording, const TStringArray& names,
                          const TWarningEvent& onWarning, const TStreamArray& streams,
                          bool useViewRange, bool visibleOnly) const override;

    static const TBinaryDataFileParser& Instance();
};

class TAsciiDataFileParser : public TComtradeDataFileParser {
public:
    std::string GetName() const override { return "ASCII"; }
    int GetCapabilities() const override { return pcLoad | pcSave; }
    void LoadDataFromStream(TComtrade& recording, const TStringArray& names,
                            const TWarningEvent& onWarning,
                            const TStreamArray& streams) const override;
    void SaveDataToStream(TComtrade& recording, const TStringArray& names,
                          const TWarningEvent& onWarning, const TStreamArray& streams,
                          bool useViewRange, bool visibleOnly) const override;

    static const TAsciiDataFileParser& Instance();
};
