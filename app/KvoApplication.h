#pragma once

#include <memory>

#include "app/Form1.h"

class QCoreApplication;
class TfrmDiff;
class TfrmRepeat;
class TfrmSelectFile;

// The program's windows in the order they are made: the main window, then the list of
// changes, the choice of settings file and the repeated command, which the main window owns.
class TKvoApplication {
public:
    TKvoApplication(IDialogService& dialogs, TForm1Options options);
    ~TKvoApplication();

    TForm1& Form1() { return *form1_; }
    TfrmDiff& frmDiff() { return *frmDiff_; }
    TfrmSelectFile& frmSelectFile() { return *frmSelectFile_; }
    TfrmRepeat& frmRepeat() { return *frmRepeat_; }

private:
    std::unique_ptr<TForm1> form1_;
    TfrmDiff* frmDiff_ = nullptr;
    TfrmSelectFile* frmSelectFile_ = nullptr;
    TfrmRepeat* frmRepeat_ = nullptr;
};

// Loads Qt's own Polish texts, so that its dialogs and buttons speak like the rest of the
// program; False when they are not installed.
bool InstallPolishQtTexts(QCoreApplication& application);
