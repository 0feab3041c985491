#pragma once

#include <string>

class QDialog;
class QPrinter;

// Every message box, question, file and print dialog and the beep of the program go through one
// service: the Qt service shows real dialogs, a test service answers from a script.
enum class TMsgButtons { Ok, YesNo, OkCancel };
enum class TMsgResult { Ok, Cancel, Yes, No };

class IDialogService {
public:
    virtual ~IDialogService() = default;

    // A message box with a title; an empty title gives a plain message.
    virtual TMsgResult MessageBox(const std::string& text, const std::string& title,
                                  TMsgButtons buttons) = 0;
    // Asks for a file to open or a name to save under; FileName holds the proposal on entry.
    virtual bool OpenFileDialog(const std::string& filter, std::string& fileName) = 0;
    virtual bool SaveFileDialog(const std::string& filter, std::string& fileName) = 0;
    // The print dialog: sets up Printer (the printer, its copy count); False when cancelled.
    virtual bool PrintDialog(QPrinter& printer) = 0;
    virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value) = 0;
    // Shows one of the program's own dialogs modally; returns its QDialog result code.
    virtual int ExecDialog(QDialog& dialog) = 0;
    virtual void Beep() = 0;
    // Takes down the message box that is up, as if nobody answered it: it returns Cancel. False
    // when no box is up.
    virtual bool WithdrawBox() = 0;

    void ShowMessage(const std::string& text) { MessageBox(text, "", TMsgButtons::Ok); }
};
