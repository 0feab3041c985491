// The tabs "KVO" (the picture, the controller's identity and the comment of the settings file)
// and "O programie".
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include "model/CommentText.h"
#include "model/ControlNames.h"
#include "app/Form1.h"
#include "app/Form1LayoutTools.h"
#include "app/JpegPicture.h"
#include "app/QtText.h"
#include "model/nastawy.h"

// Builds the KVO page, with the picture on the left and the identity fields and comment group on
// the right. The comment group stays hidden until UpdateCommentPanel shows it for loaded settings.
QWidget* TForm1::BuildKvoTab()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);

    auto* picture = Make<QLabel>(ctl::imgKVO, page);
    picture->setPixmap(QPixmap::fromImage(KvoPicture()));
    picture->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(picture);

    auto* right = new QVBoxLayout;
    auto* identity = new QGridLayout;
    // EditNrFabr shows the serial number, EditRokProd the year of production, edVer the version.
    AddLabelledRows(identity, page,
                    {{"Typ", ReadOnlyEdit(Make<QLineEdit>(ctl::EditTyp, page))},
                     {"Nr fabryczny", ReadOnlyEdit(Make<QLineEdit>(ctl::EditNrFabr, page))},
                     {"Rok produkcji", ReadOnlyEdit(Make<QLineEdit>(ctl::EditRokProd, page))},
                     {"Wersja", ReadOnlyEdit(Make<QLineEdit>(ctl::edVer, page))}});
    SetControlText(ctl::EditTyp, "KVO");
    // The type is fixed text; the year shows "####" until other text is set.
    SetControlText(ctl::EditRokProd, "####");
    right->addLayout(identity);

    auto* comment = Make<QGroupBox>(ctl::pnlComment, page);
    comment->setTitle("Komentarz");
    auto* commentLayout = new QVBoxLayout(comment);
    auto* memo = Make<QPlainTextEdit>(ctl::memoComment, comment);
    memo->setReadOnly(true);
    // A long word wraps where the line is full: laying it out at word boundaries takes seconds.
    memo->setWordWrapMode(QTextOption::WrapAnywhere);
    commentLayout->addWidget(memo);
    comment->setVisible(false);
    right->addWidget(comment, 1);
    right->addStretch(0);
    layout->addLayout(right, 1);
    return page;
}

// Builds the about page. RichEdit1 is placed here hidden, only as the document PrintRichEdit fills
// and prints.
QWidget* TForm1::BuildAboutTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* memo = Make<QPlainTextEdit>(ctl::Memo1, page);
    memo->setReadOnly(true);
    memo->setPlainText(QString::fromUtf8(
        "KVO\nProgram serwisowy i konfiguracyjny automatu KVO\n\n\nKvo.exe ver."));
    layout->addWidget(memo);
    // The printouts' document.
    Make<QTextEdit>(ctl::RichEdit1, page)->setVisible(false);
    return page;
}

// Outside an edit the memo is read-only on grey 0xE2E2E2; during an edit it is writable on white.
// Edit is enabled when settings are loaded and no edit is open, Cancel while editing, and Post
// when loaded and editing. Without a loaded file the memo keeps its state, but its group is
// hidden.
void TForm1::UpdateCommentPanel()
{
    const bool loaded = kvo_->Loaded;
    const bool editing = kvo_->CommentEditing;
    SetControlVisible(ctl::pnlComment, loaded);
    SetControlVisible(ctl::miComment, loaded);
    SetControlEnabled(ctl::miCommentEdit, loaded && !editing);
    SetControlEnabled(ctl::miCommentCancelEdit, editing);
    SetControlEnabled(ctl::miCommentPost, loaded && editing);
    if (loaded) {
        auto* memo = static_cast<QPlainTextEdit*>(Control(ctl::memoComment));
        memo->setReadOnly(!editing);
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Base, ToQColor(editing ? 0xFFFFFF : 0xE2E2E2));
        memo->setPalette(palette);
    }
}

// miCommentCancelEditClick uses this to show the restored comment again.
void TForm1::ShowComment()
{
    static_cast<QPlainTextEdit*>(Control(ctl::memoComment))->setPlainText(Q(CommentMemoText(kvo_->Comment)));
}
