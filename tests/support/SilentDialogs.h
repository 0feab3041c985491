#pragma once
// A dialog service with no one at the screen: every message is acknowledged, every question
// answered No, and every file, print, input and own dialog cancelled.

#include <string>

#include "model/DialogService.h"

class SilentDialogs : public IDialogService {
public:
    TMsgResult MessageBox(const std::string&, const std::string&, TMsgButtons buttons) override
    {
        return buttons == TMsgButtons::YesNo ? TMsgResult::No : TMsgResult::Ok;
    }
    bool OpenFileDialog(const std::string&, std::string&) override { return false; }
    bool SaveFileDialog(const std::string&, std::string&) override { return false; }
    bool PrintDialog(QPrinter&) override { return false; }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    int ExecDialog(QDialog&) override { return 0; }
    void Beep() override {}
    bool WithdrawBox() override { return false; }  // its boxes answer at once
};
