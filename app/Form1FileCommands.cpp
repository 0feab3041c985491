// The settings-file commands of the "Nastawy" menu, the comment menu and the two printouts.
#include <QAction>
#include <QFontDatabase>
#include <QListWidget>
#include <QPrinter>
#include <QTextEdit>

#include <algorithm>
#include <filesystem>

#include "model/CommentText.h"
#include "model/ControlNames.h"
#include "app/Form1.h"
#include "model/KvoRoutines.h"
#include "app/Printouts.h"
#include "app/QtText.h"
#include "model/nastawy.h"
#include "platform/SysUtils.h"

namespace {

const char* const kFileFilter = "Text files (*.txt)|*.TXT";
const char* const kPrintErrorsTitle = "W trakcie wydruku wystąpiły błędy";

// The name a chosen settings file is opened under: another extension than ".txt" (in any case)
// becomes ".txt".
std::string SettingsFileToOpen(const std::string& chosen)
{
    // Example: "a.TXT" is kept, "a.dat" becomes "a.txt", and "a" with no extension is kept as it
    // is.
    const std::string extension = std::filesystem::path(chosen).extension().string();
    if (extension.empty() || platform::SameText(extension, ".txt"))
        return chosen;
    return platform::ChangeFileExt(chosen, ".txt");
}

// True when the last three characters are digits. Example: "KVO123" is true; "KVO12a" and "12" are
// false.
bool EndsInThreeDigits(const std::string& base)
{
    return base.size() >= 3 &&
           std::all_of(base.end() - 3, base.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void TForm1::ConnectSettingsFileMenu()
{
    ConnectClicks({{ctl::miNastawyOpen, &TForm1::miNastawyOpenClick},
                      {ctl::miNastawySave, &TForm1::miNastawySaveClick},
                      {ctl::miNastawySaveAs, &TForm1::miNastawySaveAsClick},
                      {ctl::miNastawyPrint, &TForm1::miNastawyPrintClick},
                      {ctl::Drukuj1, &TForm1::Drukuj1Click},
                      {ctl::miCommentEdit, &TForm1::miCommentEditClick},
                      {ctl::miCommentPost, &TForm1::miCommentPostClick},
                      {ctl::miCommentCancelEdit, &TForm1::miCommentCancelEditClick}});
}

// Normalises the remembered name first, so the load and the next open dialog both use the ".txt"
// name. Only a successful load records the file in the save target through Opened.
void TForm1::OpenSettingsFile()
{
    openDialogFileName_ = SettingsFileToOpen(openDialogFileName_);
    std::string err;
    if (kvo_->LoadFromFile(openDialogFileName_, err))
        kvo_->SaveTarget().Opened(openDialogFileName_);
    else
        dialogs_.MessageBox(err, "Błąd", TMsgButtons::Ok);
}

void TForm1::miNastawyOpenClick()
{
    SetStatusText(1, "");
    // The dialog starts from the last opened name; a cancel leaves that name unchanged.
    std::string name = openDialogFileName_;
    if (!dialogs_.OpenFileDialog(kFileFilter, name))
        return;
    openDialogFileName_ = name;
    OpenSettingsFile();
    // Runs after a failed load too.
    UpdateViewForDeviceType();
}

void TForm1::SetOpenDialogFileName(const std::string& fileName)
{
    openDialogFileName_ = fileName;
}

void TForm1::SetSaveDialogFileName(const std::string& fileName)
{
    saveDialogFileName_ = fileName;
}

void TForm1::miNastawySaveClick()
{
    SaveSettingsFile();
}

void TForm1::miNastawySaveAsClick()
{
    SaveSettingsFileAs();
}

// Writes to the file the save target holds and returns true only when a file was written. With no
// file held, it goes to SaveSettingsFileAs, first asking when the settings came from a refused
// file.
bool TForm1::SaveSettingsFile()
{
    TKvoSaveTarget& target = kvo_->SaveTarget();
    const std::string fileName = target.File();
    if (fileName.empty()) {
        // The file of the settings held was refused when read: it is never written over.
        const std::string& refused = target.RefusedFile();
        if (!refused.empty()) {
            const std::string text = "Plik nastaw " + refused +
                                     " został odrzucony przy odczycie i nie zostanie nadpisany.\r\n"
                                     "Zapisać nastawy w innym pliku (\"Zapisz plik jako...\")?";
            Log("Plik nastaw " + refused + " został odrzucony przy odczycie: nie zostanie nadpisany");
            if (dialogs_.MessageBox(text, "Uwaga", TMsgButtons::YesNo) != TMsgResult::Yes)
                return false;
        }
        return SaveSettingsFileAs();
    }
    // When MayWriteTarget refuses, nothing is written and false is returned.
    if (!target.MayWriteTarget())
        return false;
    Log("Zapis nastaw do pliku: " + fileName);
    std::string err;
    if (kvo_->SaveToFile(fileName, err)) {
        Log("OK");
        return true;
    }
    // Without a text the user chose not to save; the model has said why.
    if (!err.empty()) {
        Log("Błąd: " + err);
        dialogs_.MessageBox(err, "Błąd", TMsgButtons::Ok);
    }
    return false;
}

bool TForm1::SaveSettingsFileAs()
{
    namespace fs = std::filesystem;
    SetStatusText(1, "");
    // Proposes "KVO" plus the formatted serial number, in the folder of the last save name, or in
    // options_.programDir when there is none.
    const fs::path lastFolder = fs::path(saveDialogFileName_).parent_path();
    const fs::path folder = lastFolder.empty() ? fs::path(options_.programDir) : lastFolder;
    std::string name = (folder / ("KVO" + FormatDeviceNumber(kvo_->SerialNumber))).string();
    // The file the reader refused is not proposed in its place: only its folder is.
    if (kvo_->SaveTarget().WasRefused(name + ".txt"))
        name = (folder / "").string();
    if (!dialogs_.SaveFileDialog(kFileFilter, name))
        return false;
    const fs::path chosen(name);
    // Everything from the first '.' is dropped before ".txt" is added. Example: "KVO001.old.txt"
    // gives base "KVO001" and target "KVO001.txt". A base not ending in three digits is refused
    // with a beep.
    std::string base = chosen.filename().string();
    base = base.substr(0, base.find('.'));
    if (!EndsInThreeDigits(base)) {
        dialogs_.Beep();
        dialogs_.ShowMessage(
            "Błędna nazwa pliku. Trzy ostatnie znaki powinny być cyframi i tworzyć numer pliku!");
        return false;
    }
    const fs::path target = chosen.parent_path() / (base + ".txt");
    // The file replaced stays as ".bak", replacing an older one, once the new one is safely written.
    const fs::path backup = fs::path(target).replace_extension(".bak");
    // The dialog confirmed only the name it returned.
    if (!kvo_->SaveTarget().MayWrite(target.string(), name))
        return false;
    std::string err;
    if (!kvo_->SaveToFile(target.string(), err, backup.string())) {
        if (!err.empty())
            dialogs_.MessageBox(err, "Błąd", TMsgButtons::Ok);
        return false;
    }
    // Only a successful save-as clears portSettingsModified_; SaveSettingsFile to the held file
    // leaves the flag set.
    portSettingsModified_ = false;
    return true;
}

void TForm1::miCommentEditClick()
{
    if (!kvo_->Loaded)
        return;
    // Keeps the comment from the start of the edit, so miCommentCancelEditClick can put it back.
    // Without loaded settings, nothing happens.
    commentAtEdit_ = kvo_->Comment;
    kvo_->SetCommentEditing(true);
}

void TForm1::miCommentCancelEditClick()
{
    if (!kvo_->CommentEditing)
        return;
    if (dialogs_.MessageBox("Czy na pewno porzucić tryb edycji i zmiany w polu KOMENTARZ ?",
                            "Potwierdź !", TMsgButtons::YesNo) != TMsgResult::Yes)
        return;
    // A save or print during the edit took the memo into the model: the edit's start comes back.
    kvo_->Comment = commentAtEdit_;
    ShowComment();
    kvo_->SetCommentEditing(false);
}

void TForm1::miCommentPostClick()
{
    // The memo's text is merged with the current comment through CommentFromMemo before the save.
    kvo_->Comment = CommentFromMemo(ControlText(ctl::memoComment), kvo_->Comment);
    // A failed save keeps the edit open.
    if (SaveSettingsFile())
        kvo_->SetCommentEditing(false);
}

// Loads the lines into the hidden RichEdit1 in the system fixed font, one line per paragraph, and
// prints its document under the title "KVO".
bool TForm1::PrintRichEdit(QPrinter& printer, const std::vector<std::string>& lines, std::string& err)
{
    auto* edit = static_cast<QTextEdit*>(Control(ctl::RichEdit1));
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList text;
    for (const std::string& line : lines)
        text.append(Q(line));
    edit->setPlainText(text.join('\n'));
    return PrintDocument(printer, *edit->document(), "KVO", err);
}

void TForm1::miNastawyPrintClick()
{
    const auto& read = kvo_->SectionsRead;
    // With none of the four sections read, there is nothing to print.
    if (!read[secNastawy] && !read[secZezwolenia] && !read[secZdarzenia] && !read[secPorty]) {
        dialogs_.MessageBox("Brak sekcji do wydruku", "Informacja", TMsgButtons::Ok);
        return;
    }
    QPrinter printer;
    if (!dialogs_.PrintDialog(printer))
        return;
    std::string err;
    // Form errors let the user cancel. Answering No prints anyway, and err is cleared for the
    // steps that follow.
    if (!kvo_->CollectFromForm(err) &&
        dialogs_.MessageBox(err + "\r\nCzy anulować wydruk ?", "W nastawach są błędy, czy anulować wydruk ?",
                            TMsgButtons::YesNo) == TMsgResult::Yes)
        return;
    err.clear();
    // When the file holds secNastawy, an error in the times grid stops the print with no choice
    // offered.
    if (kvo_->SectionsInFile[secNastawy] && !kvo_->TimesFromGrid(err)) {
        dialogs_.MessageBox(err, "Błąd w nastawach \"Czasy działania\"", TMsgButtons::Ok);
        return;
    }
    TPrintLines lines;
    std::string errors;
    // Errors from building the printout and from printing are gathered into one message. The
    // printout is still sent when building reported errors.
    bool ok = SettingsPrintout(*kvo_, *this, lines, errors);
    if (!PrintRichEdit(printer, lines, err)) {
        errors += "\r\n" + err;
        ok = false;
    }
    if (!ok)
        dialogs_.MessageBox(errors, kPrintErrorsTitle, TMsgButtons::Ok);
}

void TForm1::Drukuj1Click()
{
    if (!kvo_->HasEvents())
        return;
    QPrinter printer;
    if (!dialogs_.PrintDialog(printer))
        return;
    // The report is printed from the list's lines as they stand, header lines included.
    const auto* list = static_cast<QListWidget*>(Control(ctl::lboxZdarzenia));
    std::vector<std::string> report;
    for (int i = 0; i < list->count(); ++i)
        report.push_back(S(list->item(i)->text()));
    std::string err;
    if (!PrintRichEdit(printer, EventListPrintout(report), err))
        dialogs_.MessageBox(err, kPrintErrorsTitle, TMsgButtons::Ok);
}
