#pragma once
// TMK30Interface: files of the MK30 and MK-30EV disturbance recorders (a signature or a CFG
// block, a header, then one block of samples per channel), in five layouts.

#include "platform/Stream.h"
#include "recorder/FileInterface.h"

class TMK30Interface : public TFileInterface {
public:
    std::string GetName() const override { return "MK30"; }
    std::string GetDescription() const override;
    std::string GetFileMask() const override { return "*.m30"; }
    bool CanRead(platform::Stream& stream, const TWarningEvent& onWarning) const override;
    void Load(TComtrade& recording, const TStringArray& names, const TWarningEvent& onWarning,
              const TStreamArray& streams, const std::string& selection) const override;

    static const TMK30Interface& Instance();
};

// Format codes: 0 headerless version I, 1 "1.0", 2 "1.1", 4 "2.0", 5 "1.3S" (MK-30EV),
// 6 not an MK30 file. Never throws.
int DetectMK30Format(platform::Stream& stream);

enum class TMK30EVStatus { Complete, BadHeader, ShortRead, BadMarker };
// Reads an MK-30EV file into the recording, keeping the channels read before a failure.
TMK30EVStatus ReadMK30EVFile(platform::Stream& stream, TComtrade& recording, bool signatureExpected);
