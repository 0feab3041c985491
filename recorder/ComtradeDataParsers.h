#pragma once
// The COMTRADE data-file encodings "BINARY" and "ASCII".

#include "recorder/FileInterface.h"

#include <cstdint>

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

// The samples first .. last - 1 that a save writes: the whole recording, or with useViewRange
// the view range (clamped to the samples, a reversed range turned round). An empty view range
// throws.
void GetSaveRange(const TComtrade& recording, bool useViewRange, std::int64_t& first,
                  std::int64_t& last);
// Makes the time multiplier usable before a save: a multiplier that is 0 or not finite becomes
// one stamp per period of the first rate (or of the mean period), and one too small for the
// written duration to fit 32-bit stamps is raised; each change sends a warning.
void SettleTimeMultiplier(TComtrade& recording, std::int64_t first, std::int64_t last,
                          const TWarningEvent& onWarning);
