#pragma once
// TNua1Interface: event files of the NUA-1 recorder, fixed blocks of one recording each.

#include "recorder/FileInterface.h"

#include <functional>
#include <string>

class TNua1Interface : public TFileInterface {
public:
    std::string GetName() const override { return "NUA1"; }
    std::string GetDescription() const override { return "Plik NUA-1"; }
    std::string GetFileMask() const override { return "*zkl.dat"; }
    // Every whole block has a matching check sum.
    bool CanRead(platform::Stream& stream, const TWarningEvent& onWarning) const override;
    // Loads the block numbered by the selection text (from 1); without one, a file of several
    // blocks asks the user through the input query. A cancelled question leaves the recording
    // empty; a block that is missing, short or damaged, or that nobody chose, is an error.
    void Load(TComtrade& recording, const TStringArray& names, const TWarningEvent& onWarning,
              const TStreamArray& streams, const std::string& selection) const override;

    static const TNua1Interface& Instance();
};

// The question of a block number: caption, prompt, and the answer (initially empty); false
// when cancelled. The program sets it to its dialog service; unset, every question is cancelled.
using TInputQuery = std::function<bool(const std::string& caption, const std::string& prompt,
                                       std::string& value)>;
void SetNua1InputQuery(TInputQuery query);
