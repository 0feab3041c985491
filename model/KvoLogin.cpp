// Logging in as Administrator or Operator against the controller's passwords, and setting a
// password.
#include <fmt/printf.h>

#include "model/ControlNames.h"
#include "model/DialogService.h"
#include "model/KvoCommands.h"
#include "model/KvoView.h"
#include "model/nastawy.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

namespace {

// The user codes are the same values that UserLevel holds: 1 for Administrator and 2 for Operator.
constexpr std::uint8_t kAdministrator = 1;
constexpr std::uint8_t kOperator = 2;
// These are the holding registers that ReadPasswords fills into AdminPassword and
// OperatorPassword, and that ChangePassword writes.
constexpr std::uint16_t kAdminPasswordRegister = 879;
constexpr std::uint16_t kOperatorPasswordRegister = 880;

// 1 or 2 when Text is the first or second of the items, else 0.
std::uint8_t ChosenUser(const std::string& text, const char* first, const char* second)
{
    // The item texts are parameters because the login list and the change-password list use
    // different texts for the same two users.
    return text == first ? kAdministrator : text == second ? kOperator : 0;
}

// A password that passed CheckPasswordFormat as its number.
std::uint16_t PasswordValue(const std::string& password)
{
    // After CheckPasswordFormat the trimmed text is four digits, so the value lies in 0..9999 and
    // fits; "0042" gives 42 and "0000" gives 0, which PasswordChangeAllowed takes as an unset
    // password.
    return static_cast<std::uint16_t>(platform::StrToIntDef(platform::Trim(password), 0));
}

}  // namespace

bool CheckPasswordFormat(const std::string& text, std::string& err)
{
    const std::string trimmed = platform::Trim(text);
    // Length is counted in UTF-8 characters, so a four-character text with a multibyte letter
    // passes here and the digit loop then rejects it.
    if (platform::Utf8Length(trimmed) != 4) {
        err = "Nieprawidłowa długość hasła, oczekiwano czterech znaków";
        return false;
    }
    // Trim removes only the ends, so an inner space as in "12 34" fails here; any byte of a
    // multibyte character also fails.
    for (char c : trimmed) {
        if (c < '0' || c > '9') {
            err = "Hasło powinno składać się z czterech cyfr dziesiętnych, (0000..9999)";
            return false;
        }
    }
    return true;
}

// User is written even on failure, where it is 0; the password is returned untrimmed and later
// trimmed by PasswordValue.
bool TKvo::GetLoginInput(std::uint8_t& user, std::string& password, std::string& err)
{
    user = ChosenUser(View.ControlText(ctl::cbLoginUserType), "Administrator", "Operator");
    if (user == 0) {
        err = fmt::sprintf("Nie wybrano nazwy logowania (%s)", View.ControlText(ctl::lbLoginTypeHdr));
        return false;
    }
    password = View.ControlText(ctl::edPass);
    return CheckPasswordFormat(password, err);
}

std::uint8_t TKvo::PasswordChangeUser() const
{
    return ChosenUser(View.ControlText(ctl::cbChangepwd_usr), "Administratora", "Operatora");
}

bool TKvo::GetNewPasswordInput(std::uint8_t& user, std::string& password, std::string& err)
{
    user = PasswordChangeUser();
    if (user == 0) {
        err = fmt::sprintf("Nie wybrano nazwy logowania (%s)", "Zmień hasło");
        return false;
    }
    password = View.ControlText(ctl::edChangepwd_pwd);
    if (!CheckPasswordFormat(password, err))
        return false;
    // Both fields are trimmed before the comparison, so "1234 " and " 1234" count as equal.
    if (platform::Trim(password) != platform::Trim(View.ControlText(ctl::edChangepwd_pwd2))) {
        err = "'Nowe hasło' i 'Powtórz hasło' różnią się";
        return false;
    }
    return true;
}

// The input is checked before any traffic, so a bad entry never reaches the controller; the
// password is compared with a fresh read and not with a cached value.
bool TKvo::LogIn()
{
    IDialogService& dialogs = View.Dialogs();
    std::uint8_t user = 0;
    std::string password;
    std::string err;
    if (!GetLoginInput(user, password, err)) {
        dialogs.MessageBox(err, "Błąd", TMsgButtons::Ok);
        return false;
    }
    if (!ReadPasswords()) {
        dialogs.MessageBox("Bład komunikacji z KVO, nie udało się zweryfikować hasła", "Błąd",
                           TMsgButtons::Ok);
        return false;
    }
    // The comparison is numeric, so the entered text is compared as its value, e.g. "0042" against
    // 42.
    if (PasswordValue(password) != (user == kAdministrator ? AdminPassword : OperatorPassword)) {
        dialogs.MessageBox("Niepoprawne hasło", "Błąd", TMsgButtons::Ok);
        return false;
    }
    SetUserLevel(user);
    return true;
}

bool TKvo::PasswordChangeAllowed(std::uint8_t user) const
{
    // The permission depends on the current login level and on the passwords from the last read.
    switch (UserLevel) {
    case 0:
        // Logged out: only a password that a good read found unset.
        return PasswordsRead && ((user == kAdministrator && AdminPassword == 0) ||
                                 (user == kOperator && OperatorPassword == 0));
    // An administrator may set either password.
    case kAdministrator:
        return user != 0;
    // An operator may set only the operator password.
    case kOperator:
        return user == kOperator;
    // Any other level refuses every change.
    default:
        return false;
    }
}

bool TKvo::ChangePassword()
{
    IDialogService& dialogs = View.Dialogs();
    auto fail = [&dialogs](const std::string& text, const char* title) {
        dialogs.MessageBox(text, title, TMsgButtons::Ok);
        return false;
    };
    // Reading first gives PasswordChangeAllowed the controller's current values; a failed read
    // stops before the input is even checked.
    if (!ReadPasswords())
        return fail("Brak komunikacji z KVO", "Bład");
    std::uint8_t user = 0;
    std::string password;
    std::string err;
    if (!GetNewPasswordInput(user, password, err))
        return fail(err, "Błąd");
    // The read may have found a password set that was not when the controls were enabled.
    if (!PasswordChangeAllowed(user))
        return fail("Aby zmienić hasło, musisz się zalogować", "Błąd");
    const std::uint16_t value = PasswordValue(password);
    const bool admin = user == kAdministrator;
    // The register follows the chosen user: 879 for the administrator and 880 for the operator.
    const TWriteOutcome written =
        WriteRegister(*link_, admin ? kAdminPasswordRegister : kOperatorPasswordRegister, value);
    const bool confirmed = written == TWriteOutcome::Confirmed;
    const char* writeError = admin ? "Bład zapisu do KVO" : "Błąd zapisu do KVO";
    // Failed means nothing was stored, so no read-back is tried.
    if (written == TWriteOutcome::Failed)
        return fail(writeError, "Błąd");
    // A write without an echo may have been stored: the read-back tells.
    if (!ReadPasswords())
        return fail(confirmed ? "Sprawdzenie czy automat przyjął hasło: brak odpowiedzi z urządzenia"
                              : "Brak odpowiedzi KVO na zapis hasła: nie wiadomo, czy KVO przyjęło nowe hasło",
                    "Błąd");
    // A mismatch after a confirmed write means the controller did not take the value; after an
    // unknown write it is reported as a write error.
    if ((admin ? AdminPassword : OperatorPassword) != value)
        return fail(confirmed ? "Urządzenie nie przyjęło nowego hasła" : writeError, "Błąd");
    // The new-password fields are cleared only after the read-back shows the value stored.
    View.SetControlText(ctl::edChangepwd_pwd, "");
    View.SetControlText(ctl::edChangepwd_pwd2, "");
    dialogs.MessageBox("Zapis przeszedł pomyślnie", "Intormacja", TMsgButtons::Ok);
    return true;
}
