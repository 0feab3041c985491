// The tab "Hasła": logging in as Administrator or Operator and changing a password.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/ControlNames.h"
#include "app/Form1.h"
#include "app/Form1LayoutTools.h"
#include "model/nastawy.h"
#include "controls/HBCheckBox.h"
#include "controls/HBEdit.h"

// Lays out two group boxes side by side: logging in on the left and changing a password on the
// right. The show-characters boxes and the combo boxes re-run the Update* methods, and the whole
// panel is refreshed each time the tab is shown.
QWidget* TForm1::BuildHaslaTab()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    // Builds a "Pokaż znaki" box. Its click handler is attached further down through SetOnClick,
    // not through a Qt signal.
    auto showChars = [this](const char* name, QWidget* parent) {
        auto* box = Make<THBCheckBox>(name, parent);
        box->SetCaption(QString::fromUtf8("Pokaż znaki"));
        box->setMinimumSize(120, 17);
        return box;
    };
    // The passwords start empty and masked.
    auto password = [this](const char* name, QWidget* parent) {
        auto* edit = Make<THBEdit>(name, parent);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    };

    auto* login = Make<QGroupBox>(ctl::pnlLogowanie, page);
    login->setTitle("Logowanie");
    auto* loginLayout = new QGridLayout(login);
    auto* typeHdr = Make<QLabel>(ctl::lbLoginTypeHdr, login);
    typeHdr->setText(QString::fromUtf8("Zalogu się jako"));
    auto* userType = Make<QComboBox>(ctl::cbLoginUserType, login);
    userType->setEditable(true);
    userType->addItems({"Administrator", "Operator"});
    // Index 1 preselects "Operator" as the user type.
    userType->setCurrentIndex(1);
    auto* passLabel = Make<QLabel>(ctl::lbPasswd, login);
    passLabel->setText(QString::fromUtf8("Hasło"));
    auto* logIn = Make<QPushButton>(ctl::btnLogIn, login);
    logIn->setText(QString::fromUtf8("Zaloguj się"));
    auto* logOut = Make<QPushButton>(ctl::btnLogOut, login);
    logOut->setText(QString::fromUtf8("Wyloguj się"));
    loginLayout->addWidget(typeHdr, 0, 0);
    loginLayout->addWidget(userType, 0, 1);
    loginLayout->addWidget(passLabel, 1, 0);
    loginLayout->addWidget(password(ctl::edPass, login), 1, 1);
    loginLayout->addWidget(showChars(ctl::chbPasswdVisible, login), 2, 1);
    loginLayout->addWidget(logIn, 3, 0);
    loginLayout->addWidget(logOut, 3, 1);
    // The stretch on empty row 4 keeps rows 0–3 packed at the top of the box.
    loginLayout->setRowStretch(4, 1);

    auto* change = Make<QGroupBox>(ctl::pnlChangePasswd, page);
    change->setTitle(QString::fromUtf8("Zmiana hasła"));
    auto* changeLayout = new QGridLayout(change);
    auto* user = Make<QComboBox>(ctl::cbChangepwd_usr, change);
    user->addItems({"Administratora", "Operatora"});
    // Index -1 leaves no user chosen at start. PasswordChangeUser then sees no selection until the
    // user picks one.
    user->setCurrentIndex(-1);
    auto* apply = Make<QPushButton>(ctl::btnChangePwd, change);
    apply->setText("Zastosuj");
    // AddLabelledRows fills grid rows 0–2, so the show-characters box and the apply button go in
    // rows 3 and 4.
    AddLabelledRows(changeLayout, change,
                    {{"Zmień hasło", user},
                     {"Nowe hasło", password(ctl::edChangepwd_pwd, change)},
                     {"Powtórz hasło", password(ctl::edChangepwd_pwd2, change)}});
    changeLayout->addWidget(showChars(ctl::chbChangepwd_showpasswd, change), 3, 1);
    changeLayout->addWidget(apply, 4, 1);
    changeLayout->setRowStretch(5, 1);

    layout->addWidget(login);
    layout->addWidget(change);

    connect(logIn, &QPushButton::clicked, this, [this] { btnLogInClick(); });
    connect(logOut, &QPushButton::clicked, this, [this] { btnLogOutClick(); });
    connect(apply, &QPushButton::clicked, this, [this] { btnChangePwdClick(); });
    // Changing the user-type text only refreshes the login controls. Logging in itself waits for
    // btnLogIn.
    connect(userType, &QComboBox::currentTextChanged, this, [this] { UpdateLoginControls(); });
    connect(user, &QComboBox::currentIndexChanged, this, [this] { UpdatePasswordControls(); });
    // The static_cast relies on chbPasswdVisible having been made as a THBCheckBox by showChars
    // above.
    static_cast<THBCheckBox*>(Control(ctl::chbPasswdVisible))->SetOnClick([this](auto*) {
        UpdateLoginControls();
    });
    static_cast<THBCheckBox*>(Control(ctl::chbChangepwd_showpasswd))->SetOnClick([this](auto*) {
        UpdatePasswordControls();
    });
    // Showing this tab later runs tsHaslaShow, but only once kvo_ exists (see OnTabShown).
    OnTabShown(page, &TForm1::tsHaslaShow);
    return page;
}

namespace {

// The static_cast needs a QLineEdit or a subclass of it. The callers pass the THBEdit fields made
// by the password helper, on which setEchoMode is already called.
void SetMasked(QObject* edit, bool masked)
{
    static_cast<QLineEdit*>(edit)->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

}  // namespace

// A user level of 0 means nobody is logged in. In that state log-in is enabled, log-out is
// disabled, and the password label and field are shown. Any non-zero level flips all four.
void TForm1::UpdateLoginControls()
{
    const bool logged = kvo_->GetUserLevel() != 0;
    SetControlEnabled(ctl::btnLogIn, !logged);
    SetControlEnabled(ctl::btnLogOut, logged);
    SetControlVisible(ctl::lbPasswd, !logged);
    SetControlVisible(ctl::edPass, !logged);
    // The mask follows the check box, not the login state. The field stays masked until "Pokaż
    // znaki" is ticked.
    SetMasked(Control(ctl::edPass), !ControlChecked(ctl::chbPasswdVisible));
}

void TForm1::UpdatePasswordControls()
{
    // The model decides, for the user picked in the combo box, whether both new-password fields
    // and the apply button are enabled. All three always share one state.
    const bool allowed = kvo_->PasswordChangeAllowed(kvo_->PasswordChangeUser());
    for (const char* name : {ctl::edChangepwd_pwd, ctl::edChangepwd_pwd2, ctl::btnChangePwd})
        SetControlEnabled(name, allowed);
    const bool masked = !ControlChecked(ctl::chbChangepwd_showpasswd);
    SetMasked(Control(ctl::edChangepwd_pwd), masked);
    SetMasked(Control(ctl::edChangepwd_pwd2), masked);
}

void TForm1::RefreshLoginPanel()
{
    UpdateLoginControls();
    UpdatePasswordControls();
}

// PasswordsRead is cleared on every visit to the tab, before the panel is refreshed.
void TForm1::tsHaslaShow()
{
    kvo_->PasswordsRead = false;
    RefreshLoginPanel();
}

// Each button handler ends with RefreshLoginPanel, so the controls follow the user level the model
// holds after the call.
void TForm1::btnLogInClick()
{
    kvo_->LogIn();
    RefreshLoginPanel();
}

void TForm1::btnLogOutClick()
{
    // Logging out is just setting level 0, which UpdateLoginControls then reads as "not logged
    // in".
    kvo_->SetUserLevel(0);
    RefreshLoginPanel();
}

void TForm1::btnChangePwdClick()
{
    kvo_->ChangePassword();
    RefreshLoginPanel();
}
