#pragma once

#include "model/DialogService.h"

#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

// "Text files (*.txt)|*.TXT" as a Qt filter: each pattern in both cases, so that "KVO012.TXT" and
// "KVO012.txt" both show; the dialogs hide the patterns behind the description.
QString QtFileFilter(const std::string& filter);

// The dialog service of the program: Qt message boxes and file, print and input dialogs.
class TQtDialogService : public IDialogService {
public:
    // Dialogs are centred on the parent, which may be set once the main window exists.
    void SetParent(QWidget* parent) { parent_ = parent; }

    TMsgResult MessageBox(const std::string& text, const std::string& title,
                          TMsgButtons buttons) override;
    bool OpenFileDialog(const std::string& filter, std::string& fileName) override;
    bool SaveFileDialog(const std::string& filter, std::string& fileName) override;
    bool PrintDialog(QPrinter& printer) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    int ExecDialog(QDialog& dialog) override;
    void Beep() override;
    // Closes the message box that is up with Cancel, so that its MessageBox returns.
    bool WithdrawBox() override;

private:
    QWidget* parent_ = nullptr;
    QPointer<QMessageBox> openBox_;  // the innermost message box that is up
};
