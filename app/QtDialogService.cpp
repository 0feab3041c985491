/*
 * Implements the program's dialog service over Qt's standard dialogs, each opened on parent_ and
 * run modally, turning Qt's outcome into the model's plain results. MessageBox records the box it
 * shows in openBox_ for as long as that box runs, so that WithdrawBox can close it from elsewhere.
 * A box opened while another is up restores the outer one when it returns. The file dialogs share
 * one filter conversion and read an empty name as a cancel.
 */
#include "app/QtDialogService.h"
#include "app/QtText.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace {

// The dialogs show a filter's description alone: it names its pattern itself.
constexpr QFileDialog::Options kFileDialogOptions = QFileDialog::HideNameFilterDetails;

}  // namespace

QString QtFileFilter(const std::string& filter)
{
    // Parts are taken in pairs of description and pattern, and a last description with no pattern
    // is dropped by the i + 1 bound. For example, "Text files (*.txt)|*.TXT" gives "Text files
    // (*.txt) (*.txt *.TXT)"; several filters are joined with ";;".
    const QStringList parts = Q(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts[i] + " (" + parts[i + 1].toLower() + " " + parts[i + 1] + ")");
    return filters.join(";;");
}

TMsgResult TQtDialogService::MessageBox(const std::string& text, const std::string& title,
                                        TMsgButtons buttons)
{
    QMessageBox box(parent_);
    // An empty title falls back to "KVO".
    box.setWindowTitle(title.empty() ? QString("KVO") : Q(title));
    box.setText(Q(text));
    switch (buttons) {
    case TMsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case TMsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setIcon(QMessageBox::Question);
        break;
    case TMsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setIcon(QMessageBox::Question);
        break;
    }
    // Keeps the box that was up before this one, so that once this box closes WithdrawBox reaches
    // the outer box again. The QPointer turns null by itself if the outer box is destroyed
    // meanwhile.
    QPointer<QMessageBox> outer = std::exchange(openBox_, &box);
    const int result = box.exec();
    openBox_ = outer;
    switch (result) {
    case QMessageBox::Yes:
        return TMsgResult::Yes;
    case QMessageBox::No:
        return TMsgResult::No;
    case QMessageBox::Ok:
        return TMsgResult::Ok;
    // Any other result, including the Cancel that WithdrawBox ends the box with, maps to Cancel.
    default:
        return TMsgResult::Cancel;
    }
}

bool TQtDialogService::OpenFileDialog(const std::string& filter, std::string& fileName)
{
    // fileName is the dialog's starting point, and it is overwritten only when a name was chosen;
    // an empty result means the dialog was cancelled.
    const QString name = QFileDialog::getOpenFileName(parent_, QString(), Q(fileName), QtFileFilter(filter),
                                                      nullptr, kFileDialogOptions);
    if (name.isEmpty())
        return false;
    fileName = S(name);
    return true;
}

bool TQtDialogService::SaveFileDialog(const std::string& filter, std::string& fileName)
{
    const QString name = QFileDialog::getSaveFileName(parent_, QString(), Q(fileName), QtFileFilter(filter),
                                                      nullptr, kFileDialogOptions);
    if (name.isEmpty())
        return false;
    fileName = S(name);
    return true;
}

bool TQtDialogService::PrintDialog(QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent_);
    // The settings chosen in the dialog are stored in the given printer; the result is true only
    // when the dialog was accepted.
    return dialog.exec() == QDialog::Accepted;
}

bool TQtDialogService::InputQuery(const std::string& caption, const std::string& prompt,
                                  std::string& value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, Q(caption), Q(prompt), QLineEdit::Normal,
                                               Q(value), &ok);
    // On cancel, value keeps what it held.
    if (ok)
        value = S(text);
    return ok;
}

int TQtDialogService::ExecDialog(QDialog& dialog)
{
    return dialog.exec();
}

void TQtDialogService::Beep()
{
    QApplication::beep();
}

bool TQtDialogService::WithdrawBox()
{
    // False when no box is up, including when the box has already been destroyed and the QPointer
    // is null.
    if (!openBox_)
        return false;
    // done ends box.exec() inside MessageBox, which then restores the outer box and returns
    // Cancel.
    openBox_->done(QMessageBox::Cancel);
    return true;
}
