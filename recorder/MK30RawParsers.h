#pragma once
// The MK30 recorder's raw data files behind an ordinary CFG: "MKK_RAW" (fault recordings, one
// packet of big-endian words per sample) and "SLOW_RAW" (trend records). Both only load.

#include "recorder/FileInterface.h"

class TMK30OPFaultDataFileParser : public TComtradeDataFileParser {
public:
    std::string GetName() const override { return "MKK_RAW"; }
    int GetCapabilities() const override { return pcLoad; }
    void LoadDataFromStream(TComtrade& recording, const TStringArray& names,
                            const TWarningEvent& onWarning,
                            const TStreamArray& streams) const override;

    static const TMK30OPFaultDataFileParser& Instance();
};

class TMK30OPTrendDataFileParser : public TComtradeDataFileParser {
public:
    std::string GetName() const override { return "SLOW_RAW"; }
    int GetCapabilities() const override { return pcLoad; }
    void LoadDataFromStream(TComtrade& recording, const TStringArray& names,
                            const TWarningEvent& onWarning,
                            const TStreamArray& streams) const override;

    static const TMK30OPTrendDataFileParser& Instance();
};
