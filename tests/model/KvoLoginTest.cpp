// Login and passwords: the model on the headless view against the in-process simulator.
#include "device/MdbComp.h"
#include "model/ControlNames.h"
#include "tests/model/ModelFixture.h"

namespace {

constexpr const char* kDigitsText = "Hasło powinno składać się z czterech cyfr dziesiętnych, (0000..9999)";
constexpr const char* kLengthText = "Nieprawidłowa długość hasła, oczekiwano czterech znaków";

// Blanks around the digits are dropped before checking, so " 0042 " passes, while a blank between
// digits, as in "1 34", gets the digits message rather than the length one.
TEST(CheckPasswordFormat, TakesFourDigitsWithBlanksAround)
{
    const struct {
        const char* text;
        const char* err;  // null: accepted
    } cases[] = {
        {"1234", nullptr}, {" 0042 ", nullptr}, {"123", kLengthText},  {"12345", kLengthText},
        {"", kLengthText}, {"12a4", kDigitsText}, {"ą123", kDigitsText}, {"1 34", kDigitsText},
    };
    // Each case also checks that err stays empty when the text is accepted, so a message left
    // behind on success fails the test.
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(CheckPasswordFormat(c.text, err), c.err == nullptr) << c.text;
        EXPECT_EQ(err, c.err ? c.err : "") << c.text;
    }
}

class KvoLogin : public ModelFixture<> {
protected:
    // The link is opened and the device marked connected before any case talks to sim. The label
    // text set here is what the "no such user" message quotes in parentheses. Registers 879 and
    // 880 get 1234 and 42, which the login cases accept as the administrator's and the operator's
    // passwords.
    void SetUp() override
    {
        ModelFixture::SetUp();
        kvo.Link().Mdb().Open();
        kvo.SetConnected(true);
        view[ctl::lbLoginTypeHdr].text = "Zalogu się jako";
        sim.Set(879, 1234);
        sim.Set(880, 42);
    }
    // Fills the change-password form as typed, so cases can put blanks around either password
    // text.
    void ChangeTo(const char* user, const char* password, const char* repeated)
    {
        view[ctl::cbChangepwd_usr].text = user;
        view[ctl::edChangepwd_pwd].text = password;
        view[ctl::edChangepwd_pwd2].text = repeated;
    }
};

TEST_F(KvoLogin, LogsInWithTheControllersPasswordOnly)
{
    const struct {
        const char* name;
        const char* user;
        const char* typed;
        bool readFails;
        std::uint8_t level;
        const char* message;  // shown under "Błąd"; null: none
    } cases[] = {
        {"operator, leading zeros", "Operator", "0042", false, 2, nullptr},
        {"administrator, blanks trimmed", "Administrator", " 1234 ", false, 1, nullptr},
        {"wrong password", "Operator", "1234", false, 0, "Niepoprawne hasło"},
        {"failed read", "Operator", "0042", true, 0,
         "Bład komunikacji z KVO, nie udało się zweryfikować hasła"},
        {"no such user", "Gość", "0042", false, 0, "Nie wybrano nazwy logowania (Zalogu się jako)"},
        {"three digits", "Operator", "042", false, 0, kLengthText},
    };
    // The level and the faults are reset on each pass, so a login that succeeded in one case
    // cannot carry into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvo.SetUserLevel(0);
        sim.ClearFaults();
        // No answer comes to function 3 on register 879, so the stored passwords cannot be read
        // and the login must fail with level 0.
        if (c.readFails)
            sim.AddFault({3, 879, SimFault::Silence});
        view[ctl::cbLoginUserType].text = c.user;
        view[ctl::edPass].text = c.typed;
        // A dialog is expected only for a failing case. LogIn returns true exactly when no message
        // is shown, and on success the level becomes 2 for the operator and 1 for the
        // administrator.
        if (c.message)
            view.dialogs.ExpectMessage("Błąd", TMsgResult::Ok, c.message);
        EXPECT_EQ(kvo.LogIn(), c.message == nullptr);
        EXPECT_EQ(kvo.GetUserLevel(), c.level);
    }
}

TEST_F(KvoLogin, APasswordMayBeChangedByLevelUserAndWhatWasRead)
{
    const struct {
        std::uint8_t level;
        bool read;
        std::uint16_t admin, op;
        std::uint8_t user;
        bool allowed;
    } cases[] = {
        {0, true, 0, 42, 1, true},   {0, true, 0, 42, 2, false}, {0, false, 0, 0, 1, false},
        {0, true, 0, 0, 0, false},   {1, false, 5, 5, 1, true},  {1, false, 5, 5, 2, true},
        {1, true, 5, 5, 0, false},   {2, true, 0, 0, 2, true},   {2, true, 0, 0, 1, false},
    };
    // For example, at level 0 with the passwords read, administrator 0 and operator 42, user 1 may
    // be changed but user 2 may not. At level 1 both users may be changed even when nothing was
    // read, and user 0 is refused in every row.
    for (const auto& c : cases) {
        kvo.SetUserLevel(c.level);
        kvo.PasswordsRead = c.read;
        kvo.AdminPassword = c.admin;
        kvo.OperatorPassword = c.op;
        EXPECT_EQ(kvo.PasswordChangeAllowed(c.user), c.allowed)
            << int(c.level) << " " << c.read << " " << c.admin << " " << c.op << " " << int(c.user);
    }
    // The combo text "Operatora" maps to user 2, and an empty text maps to 0.
    view[ctl::cbChangepwd_usr].text = "Operatora";
    EXPECT_EQ(kvo.PasswordChangeUser(), 2);
    view[ctl::cbChangepwd_usr].text = "";
    EXPECT_EQ(kvo.PasswordChangeUser(), 0);
}

TEST_F(KvoLogin, AChangedPasswordIsWrittenAndReadBack)
{
    // " 5678" and "5678 " count as the same password because both are trimmed before comparing. On
    // success the value reaches 880, reads back as the operator password, and both edits are
    // cleared.
    ChangeTo("Operatora", " 5678", "5678 ");
    view.dialogs.ExpectMessage("Intormacja", TMsgResult::Ok, "Zapis przeszedł pomyślnie");
    EXPECT_TRUE(kvo.ChangePassword());
    EXPECT_EQ(sim.Get(880), 5678);
    EXPECT_EQ(kvo.GetOperatorPassword(), 5678);
    EXPECT_EQ(view.ControlText(ctl::edChangepwd_pwd), "");
    EXPECT_EQ(view.ControlText(ctl::edChangepwd_pwd2), "");
    EXPECT_EQ(kvo.GetUserLevel(), 2);
}

TEST_F(KvoLogin, AChangeStopsAtItsFirstFailedStep)
{
    const struct {
        const char* name;
        std::uint8_t level;
        const char* user;
        const char* repeated;
        SimFaultRule fault;
        bool readBackFails;
        const char* title;
        const char* message;
        bool writes;
    } cases[] = {
        {"first read", 2, "Operatora", "5678", {3, 879, SimFault::Silence}, false, "Bład",
         "Brak komunikacji z KVO", false},
        {"texts differ", 2, "Operatora", "5679", {}, false, "Błąd",
         "'Nowe hasło' i 'Powtórz hasło' różnią się", false},
        {"not logged in, a password set", 0, "Operatora", "5678", {}, false, "Błąd",
         "Aby zmienić hasło, musisz się zalogować", false},
        {"write of 879", 1, "Administratora", "5678", {6, 879, SimFault::Silence}, false, "Błąd",
         "Bład zapisu do KVO", true},
        {"write of 880", 2, "Operatora", "5678", {6, 880, SimFault::Exception}, false, "Błąd",
         "Błąd zapisu do KVO", true},
        {"read back", 2, "Operatora", "5678", {}, true, "Błąd",
         "Sprawdzenie czy automat przyjął hasło: brak odpowiedzi z urządzenia", true},
        {"not taken", 2, "Operatora", "5678", {6, 880, SimFault::NotStored}, false, "Błąd",
         "Urządzenie nie przyjęło nowego hasła", true},
        {"answer lost, read-back fails", 2, "Operatora", "5678", {6, 880, SimFault::BadCrc}, true, "Błąd",
         "Brak odpowiedzi KVO na zapis hasła: nie wiadomo, czy KVO przyjęło nowe hasło", true},
    };
    // Faults and the log are cleared and 880 is put back to 42 on each pass, so one case's write
    // cannot affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        sim.ClearLog();
        sim.Set(880, 42);
        // Cases built with {} have reg 0, which means no fault is added.
        if (c.fault.reg != 0)
            sim.AddFault(c.fault);
        // The silence on register 879 is added only once a write (function 6) has passed. The read
        // before the write still succeeds, but the read-back after it fails.
        sim.SetObserver([&](const SimRequest& r) {
            if (c.readBackFails && r.function == 6)
                sim.AddFault({3, 879, SimFault::Silence});
        });
        kvo.SetUserLevel(c.level);
        ChangeTo(c.user, "5678", c.repeated);
        view.dialogs.ExpectMessage(c.title, TMsgResult::Ok, c.message);
        EXPECT_FALSE(kvo.ChangePassword());
        // Cases that stop before writing (failed read, differing texts, not logged in) must send
        // no function 6 request at all.
        bool wrote = false;
        for (const SimRequest& r : sim.Log())
            wrote = wrote || r.function == 6;
        EXPECT_EQ(wrote, c.writes);
        EXPECT_EQ(view.ControlText(ctl::edChangepwd_pwd), "5678") << "the edits keep the input";
        EXPECT_EQ(kvo.GetUserLevel(), c.level);
    }
    // The observer captures c by reference, so it is cleared here before the loop variable goes
    // out of scope.
    sim.SetObserver(nullptr);
}

TEST_F(KvoLogin, AChangeWhoseAnswerWasLostIsCheckedByTheReadBack)
{
    kvo.SetUserLevel(2);
    // Every try's answer spoilt, or the first one's spoilt and the retry refused.
    for (const std::vector<SimFaultRule>& rules :
         {std::vector<SimFaultRule>{{6, 880, SimFault::BadCrc}},
          std::vector<SimFaultRule>{{6, 880, SimFault::BadCrc, 4, 1}, {6, 880, SimFault::Exception}}}) {
        // With either rule set the answer to the write is unusable, yet the value is stored.
        // ChangePassword must still report success, based on the read-back.
        SCOPED_TRACE(rules.size());
        sim.ClearFaults();
        // Resetting 880 to 42 means finding 5678 afterwards can only come from this pass's write.
        sim.Set(880, 42);
        for (const SimFaultRule& rule : rules)
            sim.AddFault(rule);
        ChangeTo("Operatora", "5678", "5678");
        view.dialogs.ExpectMessage("Intormacja", TMsgResult::Ok, "Zapis przeszedł pomyślnie");
        EXPECT_TRUE(kvo.ChangePassword());
        EXPECT_EQ(sim.Get(880), 5678);
    }
}

}  // namespace
