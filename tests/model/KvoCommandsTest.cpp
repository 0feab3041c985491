// The live state, the enabling of the command panels and the commands: the model on the headless
// view against the in-process simulator.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>

#include "model/ControlNames.h"
#include "model/KvoCommands.h"
#include "model/nastawy.h"
#include "device/MdbComp.h"
#include "platform/DateTime.h"
#include "tests/model/ScriptedDialogs.h"
#include "tests/support/FakeSleeper.h"
#include "tests/model/SimLink.h"
#include "tests/model/HeadlessKvoView.h"

namespace {

using Requests = std::vector<std::string>;

// Scripted dialogs that first run a step of the case, as a poll during the question would.
class HookedDialogs : public ScriptedDialogs {
public:
    // Runs the hook before the scripted answer is taken. A test can then change a control between
    // the moment SendCommand asks and the moment it acts on the reply, as a poll firing while the
    // modal question is open would.
    TMsgResult MessageBox(const std::string& text, const std::string& title, TMsgButtons buttons) override
    {
        if (duringQuestion)
            duringQuestion();
        return ScriptedDialogs::MessageBox(text, title, buttons);
    }
    // Empty unless a test sets it. When set, it runs on every MessageBox, not only the
    // confirmation, so a test that no longer wants it sets it back to nullptr.
    std::function<void()> duringQuestion;
};

// Hands the model HookedDialogs as its dialog service, so every question the model asks goes
// through the hook.
class CommandView : public HeadlessKvoView {
public:
    IDialogService& Dialogs() override { return dialogs; }
    HookedDialogs dialogs;
};

// A connected model on the headless view.
class KvoCommands : public testing::Test {
protected:
    // The port is opened before the model is marked connected, so every test starts on a live
    // link. Tests that close the link reopen it in the same order.
    void SetUp() override
    {
        kvo.Link().Mdb().Open();
        kvo.SetConnected(true);
    }
    // Fails if the view was asked about a control it does not know, or if a scripted message was
    // never shown. The first unknown name is streamed only when the check fails, which is when the
    // set is not empty.
    void TearDown() override
    {
        EXPECT_TRUE(view.unknown.empty()) << *view.unknown.begin();
        EXPECT_TRUE(view.dialogs.Done());
    }
    Requests Traffic() const { return SimTraffic(sim); }
    bool Logged(const std::string& line) const { return view.Logged(line); }
    // Answers every function 6 request (Modbus write single register) to reg with an exception.
    // The traffic strings read "function register count-or-value", e.g. "6 1272 16".
    void FailWrites(std::uint16_t reg) { sim.AddFault({6, reg, SimFault::Exception}); }

    // Declared before kvo, so the simulator, sleeper and view already exist when kvo's initializer
    // passes them to MakeSimLink and TKvo.
    KvoSimulator sim;
    FakeSleeper sleeper;
    CommandView view;
    TKvo kvo{view, MakeSimLink(sim, sleeper)};
};

// One row: w1 and w2 go to registers 1318 and 1319, and readOk says whether their read succeeds.
// level is the user level. The remaining flags are the expected enablement of each panel.
struct EnablingCase {
    const char* name;
    std::uint16_t w1, w2;
    bool readOk;
    std::uint8_t level;
    bool odstaw, dostaw, odblokuj, zablokuj, kasowanie, ppz, breakers, generators;
};

// Read from the rows: bit 13 of 1318 enables Odstaw, Zablokuj and PPZ. Bit 3 of 1319 enables
// Dostaw and Odblokuj. Bit 2 enables Dostaw only and keeps Odblokuj off, even in 0x400C, which
// also sets bits 3 and 14; bit 14 enables Kasowanie. Breakers need level 2 and a good read.
// Generators need level 2 only. A failed read turns off everything tied to the state words.
const EnablingCase kEnabling[] = {
    {"withdrawn, free", 1 << 13, 0, true, 2, true, false, false, true, false, true, false, true},
    {"held", 0, 1 << 3, true, 2, false, true, true, false, false, false, true, true},
    {"blocked", 0, 1 << 2, true, 2, false, true, false, false, false, false, true, true},
    {"blocked, held, reset", 0, 0x400C, true, 2, false, true, false, false, true, false, true, true},
    {"administrator", 0, 1 << 3, true, 1, false, true, true, false, false, false, false, false},
    {"nobody", 0, 1 << 2, true, 0, false, true, false, false, false, false, false, false},
    {"read failed", 1 << 13, 1 << 3, false, 2, false, false, false, false, false, false, false, true},
    {"read failed, nobody", 0, 0, false, 0, false, false, false, false, false, false, false, false},
};

TEST_F(KvoCommands, PanelsFollowTheStateWordsTheirValidityAndTheUserLevel)
{
    // Only the start button gets a caption, so the visibility checks at the end can tell a
    // captioned button from an uncaptioned one.
    view[ctl::btnApImpStart].text = "AP1 start";
    for (const EnablingCase& c : kEnabling) {
        SCOPED_TRACE(c.name);
        // Clears the previous row's faults so a Silence on 1318 does not carry into the next row.
        sim.ClearFaults();
        sim.Set(1318, c.w1);
        sim.Set(1319, c.w2);
        // Silence on the read of 1318 makes the state-word read fail, so StateWordsValid must be
        // false.
        if (!c.readOk)
            sim.AddFault({3, 1318, SimFault::Silence});
        kvo.SetUserLevel(c.level);
        kvo.RefreshControlPanel();
        EXPECT_EQ(kvo.StateWordsValid, c.readOk);
        EXPECT_EQ(view.ControlEnabled(ctl::btnOdstaw1), c.odstaw);
        EXPECT_EQ(view.ControlEnabled(ctl::btnDostaw1), c.dostaw);
        EXPECT_EQ(view.ControlEnabled(ctl::btnOdblokuj1), c.odblokuj);
        EXPECT_EQ(view.ControlEnabled(ctl::btnZablokuj), c.zablokuj);
        EXPECT_EQ(view.ControlEnabled(ctl::btnKasowanie), c.kasowanie);
        // Ten PPZ buttons and ten breaker close/open pairs, numbered from 1. The index is streamed
        // so a failure names the button.
        for (int i = 1; i <= 10; ++i) {
            EXPECT_EQ(view.ControlEnabled(ctl::PpzButton(i)), c.ppz) << i;
            EXPECT_EQ(view.ControlEnabled(ctl::BreakerCloseButton(i)), c.breakers) << i;
            EXPECT_EQ(view.ControlEnabled(ctl::BreakerOpenButton(i)), c.breakers) << i;
        }
        EXPECT_EQ(view.ControlEnabled(ctl::rgRodzajImpulsu), c.breakers);
        EXPECT_EQ(view.ControlEnabled(ctl::btnApImpStart), c.generators);
        EXPECT_EQ(view.ControlEnabled(ctl::btnApImpStop), c.generators);
        // Only level 2 shows the plain header (note its trailing space). Levels 0 and 1 add the
        // prompt to log in.
        EXPECT_EQ(view.ControlText(ctl::lbWylacznikiHdr),
                  c.level == 2 ? "WYŁĄCZNIKI " : "WYŁĄCZNIKI: ZALOGUJ SIĘ ABY WYKONYWAĆ POLECENIA");
        EXPECT_EQ(view.ControlText(ctl::lbAgregatyHdr),
                  c.level == 2 ? "AGREGATY PRĄDOTWÓRCZE"
                               : "AGREGATY PRĄDOTWÓRCZE: ZALOGUJ SIĘ ABY WYKONYWAĆ POLECENIA");
    }
    // A generator-set button shows only with a caption.
    EXPECT_TRUE(view.ControlVisible(ctl::btnApImpStart));
    // Stop shares Start's enablement in every row but has no caption, so it stays hidden.
    EXPECT_FALSE(view.ControlVisible(ctl::btnApImpStop));
}

TEST_F(KvoCommands, StateBoxesShowTheBitsAndTurnGreyWhenARreadFails)
{
    // Ten words starting at 1311 map to boxes 1..160 as word (i-1)/16, bit (i-1)%16. Bit 0 of word
    // 0 is box 1, bit 1 of word 1 is box 18, and bit 15 of word 9 is box 160.
    const std::uint16_t state[10] = {0x0001, 0x0002, 0, 0, 0, 0, 0, 0, 0, 0x8000};
    sim.SetBlock(1311, state);
    kvo.ReadCurrentState();
    // The whole state is fetched with one read of ten registers.
    EXPECT_EQ(Traffic(), (Requests{"3 1311 10"}));
    ASSERT_TRUE(kvo.CurrentStateValid);
    for (int i = 1; i <= 160; ++i) {
        EXPECT_EQ(view.ControlChecked(ctl::StateBox(i)), i == 1 || i == 18 || i == 160) << i;
        EXPECT_EQ(view[ctl::StateBox(i)].color, clBtnFace) << i;
    }

    // Zeroing 1311 means a read that got through would uncheck box 1. With a bad CRC the read
    // fails, and box 1 must keep its old bit while every box turns grey.
    sim.Set(1311, 0);
    sim.AddFault({3, 1311, SimFault::BadCrc});
    kvo.ReadCurrentState();
    EXPECT_FALSE(kvo.CurrentStateValid);
    EXPECT_TRUE(view.ControlChecked(ctl::StateBox(1))) << "the old bits stay";
    EXPECT_EQ(view[ctl::StateBox(1)].color, clGrayText);
    EXPECT_EQ(view[ctl::StateBox(100)].color, clGrayText);
}

TEST_F(KvoCommands, ACommandIsWrittenOnlyAfterYesAndWhileItsButtonIsEnabled)
{
    const std::string button = ctl::BreakerCloseButton(1);
    view[button].text = "Q1 imp zał";
    struct Case {
        const char* name;
        TMsgResult answer;
        bool disabledDuringQuestion;
        bool written;
    };
    const std::string notSent = "Nie wysłano polecenia: Q1 imp zał; odczyt stanu KVO wyłączył ten przycisk";
    // Yes writes. No does not. Yes after a poll has disabled the button does not write and shows a
    // box.
    for (const Case& c : {Case{"yes", TMsgResult::Yes, false, true}, Case{"no", TMsgResult::No, false, false},
                          Case{"disabled by a poll", TMsgResult::Yes, true, false}}) {
        SCOPED_TRACE(c.name);
        sim.ClearLog();
        view.log.clear();
        view[button].enabled = true;
        // Sets the button as the poll would have left it while the question was open. The model
        // must check the button again after the answer.
        view.dialogs.duringQuestion = [&] { view[button].enabled = !c.disabledDuringQuestion; };
        view.dialogs.ExpectMessage("Potwierdź polecenie", c.answer,
                                   "Czy na pewno wysłać polecenie: Q1 imp zał");
        // A command that the poll disabled while the question was open says it was not sent.
        if (c.disabledDuringQuestion)
            view.dialogs.ExpectMessage("", TMsgResult::Ok, notSent);
        // SendCommand(register, value, button, repeat) returns true only when the single write was
        // made. The question's text is built from the button's caption.
        EXPECT_EQ(kvo.SendCommand(1269, 1, button, false), c.written);
        EXPECT_EQ(Traffic(), c.written ? Requests{"6 1269 1"} : Requests{});
        EXPECT_EQ(Logged(notSent), c.disabledDuringQuestion);
    }
    // With repeat false no repetition window is opened.
    EXPECT_EQ(view.repetitions, 0);

    // Without a button the question names the register and value.
    view.dialogs.duringQuestion = nullptr;
    // With no button, the question shows the register as "R1270" and the value in decimal: 0x4000
    // is 16384.
    view.dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::No,
                               "Czy na pewno wysłać polecenie: Zapis do R1270 wartości: 16384");
    EXPECT_FALSE(kvo.SendCommand(1270, 0x4000, "", false));
}

TEST_F(KvoCommands, AnUnconfirmedCommandSaysWhetherItMayHaveBeenCarriedOut)
{
    view[ctl::PpzButton(1)].text = "PPZ1";
    const std::string unknown = "Brak odpowiedzi na polecenie: PPZ1; nie wiadomo, czy KVO je wykonało";
    const std::string refused = "Błąd zapisu polecenia: PPZ1";
    const struct {
        const char* name;
        // An empty list closes the port instead of adding faults.
        std::vector<SimFaultRule> rules;  // none: the port is closed
        const std::string& log;
        const char* panel;
        // A Silence or an exception leaves the simulator's register at 0. A bad CRC still applies
        // the write, so the controller holds 0x4000 while the model cannot know it did. That is
        // why those rows log the "unknown" line.
        std::uint16_t held;  // what the controller holds in 1270 after it
    } cases[] = {
        {"no answer", {{6, 1270, SimFault::Silence}}, unknown, " Brak odpowiedzi", 0},
        {"answer spoilt", {{6, 1270, SimFault::BadCrc}}, unknown, " Brak odpowiedzi", 0x4000},
        {"refused", {{6, 1270, SimFault::Exception}}, refused, " Błąd zapisu", 0},
        // The first try may have been carried out: the refusal of the retry does not undo it.
        {"answer spoilt, then refused",
         {{6, 1270, SimFault::BadCrc, 4, 1}, {6, 1270, SimFault::Exception}}, unknown, " Brak odpowiedzi", 0x4000},
        {"port closed", {}, refused, " Błąd zapisu", 0},
    };
    // Beeps are never reset between rows, so the count grows by one for each failed command.
    int beeps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearFaults();
        sim.Set(1270, 0);
        view.log.clear();
        // Pre-set so the test can see the failure text replace it.
        view.status[1] = "stare";
        view[ctl::PpzButton(1)].enabled = true;
        // The port-closed row is last, so no later row has to reopen it.
        if (c.rules.empty())
            kvo.Link().Mdb().Close();
        for (const SimFaultRule& rule : c.rules)
            sim.AddFault(rule);
        view.dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
        EXPECT_FALSE(kvo.SendCommand(1270, 0x4000, ctl::PpzButton(1), false));
        // Each failure logs exactly one line: "refused" when the write surely did not happen,
        // "unknown" when it may have.
        EXPECT_EQ(view.log, std::vector<std::string>{c.log});
        EXPECT_EQ(view.status[1], c.panel);
        EXPECT_EQ(view.dialogs.beeps, ++beeps);
        EXPECT_EQ(sim.Get(1270), c.held);
    }
}

TEST_F(KvoCommands, ARepetitionSendsEachStepWhileItsButtonIsEnabled)
{
    const std::string button = ctl::BreakerOpenButton(7);
    view[button].text = "Q7 imp wył";
    view[button].enabled = true;
    view.dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    // With repeat true, SendCommand writes nothing and returns false. It opens one repetition
    // window, captioned with the button's text, which then sends the steps itself.
    EXPECT_FALSE(kvo.SendCommand(1270, 2, button, true));
    ASSERT_EQ(view.repetitions, 1);
    EXPECT_EQ(view.repetition.text, "Q7 imp wył");
    EXPECT_TRUE(Traffic().empty()) << "the window sends";

    HeadlessKvoView::Repetition& r = view.repetition;
    std::string why;
    EXPECT_TRUE(r.alive());
    // Each send returns the outcome of one step and fills why only when the step waits.
    EXPECT_EQ(r.send(why), TRepeatStep::Confirmed);
    EXPECT_EQ(why, "");
    view[button].enabled = false;
    // A step skipped because the button is disabled writes nothing and explains the wait in the
    // window and in the log.
    EXPECT_EQ(r.send(why), TRepeatStep::Skipped) << "paused while the poll keeps the button disabled";
    EXPECT_EQ(why, "odczyt stanu KVO wyłączył ten przycisk") << "the window says why it waits";
    EXPECT_EQ(view.log.back(), "Nie wysłano polecenia: Q7 imp wył; odczyt stanu KVO wyłączył ten przycisk");
    view[button].enabled = true;
    sim.AddFault({6, 1270, SimFault::Silence});
    why.clear();
    // Silence makes the step Unconfirmed. It logs the same "unknown" line as a single command, but
    // the window stays open and no beep sounds.
    EXPECT_EQ(r.send(why), TRepeatStep::Unconfirmed) << "a write without an echo is not counted as done";
    EXPECT_EQ(why, "");
    EXPECT_EQ(view.log.back(), "Brak odpowiedzi na polecenie: Q7 imp wył; nie wiadomo, czy KVO je wykonało");
    EXPECT_TRUE(r.alive());
    EXPECT_EQ(view.dialogs.beeps, 0);
}

// Three steps in a row not confirmed, or not sent, or the end of the link end a repetition with
// a line that says why; a step of the other kind, or a confirmed one, starts the count again.
TEST_F(KvoCommands, ARepetitionEndsWithAWordWhenNothingComesOfIt)
{
    const std::string button = ctl::PpzButton(2);
    view[button].text = "PPZ2";
    enum Step { Confirmed, Silent, Disabled, LinkEnds };
    const struct {
        const char* name;
        std::vector<Step> steps;  // the last one ends it
        std::string ended;
    } cases[] = {
        {"unconfirmed", {Silent, Silent, Confirmed, Silent, Disabled, Silent, Silent},
         "Powtarzanie polecenia PPZ2 przerwane: KVO nie potwierdziło 3 poleceń z rzędu"},
        {"not sent", {Disabled, Disabled, Silent, Disabled, Disabled, Disabled},
         "Powtarzanie polecenia PPZ2 przerwane: nie wysłano 3 poleceń z rzędu"},
        {"link ended", {Confirmed, LinkEnds},
         "Powtarzanie polecenia PPZ2 przerwane: brak połączenia z KVO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "link ended" row closes the connection, so the next row reopens it in SetUp's order.
        if (!kvo.Connected) {
            kvo.Link().Mdb().Open();
            kvo.SetConnected(true);
        }
        view.log.clear();
        view.dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
        // The return value is not checked; the call is made to open the window that r refers to.
        kvo.SendCommand(1270, 0x8000, button, true);
        HeadlessKvoView::Repetition& r = view.repetition;
        // The loop checks the window is alive and the end line absent before each step, and the
        // window is dead after the last step. The first row then needs the Disabled step not to
        // restart the count of unconfirmed steps. The second row needs the Silent step to restart
        // the count of unsent ones.
        for (const Step step : c.steps) {
            ASSERT_TRUE(r.alive());
            ASSERT_FALSE(Logged(c.ended));
            sim.ClearFaults();
            // Set on every step so a Disabled step does not leave the button off for the next one.
            view[button].enabled = step != Disabled;
            if (step == Silent)
                sim.AddFault({6, 1270, SimFault::Silence});
            std::string why;
            // The link is closed without a send; the repetition must notice the end of the link on
            // its own.
            if (step == LinkEnds)
                kvo.CloseConnection();
            else
                r.send(why);
        }
        EXPECT_FALSE(r.alive());
        // A second alive() must not log the end line again; the count below is exactly 1.
        EXPECT_FALSE(r.alive()) << "asked again";
        EXPECT_EQ(std::count(view.log.begin(), view.log.end(), c.ended), 1);
    }
}

// After "Rozłącz" neither a single pulse nor a repetition asks: each says at once why nothing
// was sent; when the link ends while the question is open, it says so after it.
TEST_F(KvoCommands, ACommandWithoutTheLinkIsNotSent)
{
    view[ctl::btnApImpStart].text = "AP1 start";
    const std::string notSent = "Nie wysłano polecenia: AP1 start; brak połączenia z KVO";
    const struct {
        const char* name;
        bool repeat;
        bool duringQuestion;
    } cases[] = {
        {"pulse, ended before", false, false},
        {"pulse, ended during the question", false, true},
        {"repetition, ended before", true, false},
        {"repetition, ended during the question", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvo.Link().Mdb().Open();
        kvo.SetConnected(true);
        view[ctl::btnApImpStart].enabled = true;
        // Stale status text that the command must clear.
        view.status[1] = " Brak odpowiedzi";
        // The log then holds only what the command says.
        const auto linkEnds = [this] {
            kvo.CloseConnection();
            view.log.clear();
        };
        // Either the link ends inside the confirmation, through ExpectMessage's callback, or
        // before SendCommand, when no question is asked at all. Both end in the same box and log
        // line.
        if (c.duringQuestion)
            view.dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes, {}, linkEnds);
        else
            linkEnds();
        view.dialogs.ExpectMessage("", TMsgResult::Ok, notSent);
        EXPECT_FALSE(kvo.SendCommand(1270, 0x0550, ctl::btnApImpStart, c.repeat));
        EXPECT_EQ(view.repetitions, 0);
        EXPECT_EQ(view.log, std::vector<std::string>{notSent});
        // The stale " Brak odpowiedzi" belongs to an earlier command, so it is cleared, and no
        // beep or traffic follows.
        EXPECT_EQ(view.status[1], "") << "the outcome of an earlier command";
        EXPECT_EQ(view.dialogs.beeps, 0);
        EXPECT_TRUE(Traffic().empty());
    }
}

TEST_F(KvoCommands, TheEndOfTheLinkGreysTheStateAndDisablesTheStatusButtons)
{
    // Bit 0 of 1311 checks box 1. Bit 13 of 1318 at level 2 enables Odstaw and PPZ, as in the
    // first row of kEnabling.
    sim.Set(1311, 1);
    sim.Set(1318, 1 << 13);
    kvo.SetUserLevel(2);
    kvo.ReadCurrentState();
    kvo.RefreshControlPanel();
    ASSERT_TRUE(view.ControlEnabled(ctl::btnOdstaw1));
    ASSERT_TRUE(view.ControlEnabled(ctl::PpzButton(1)));
    ASSERT_EQ(view[ctl::StateBox(1)].color, clBtnFace);

    // Closing keeps the boxes' bits but greys them, and disables every button tied to the state
    // words.
    kvo.CloseConnection();
    EXPECT_TRUE(view.ControlChecked(ctl::StateBox(1))) << "the old bits stay";
    EXPECT_EQ(view[ctl::StateBox(1)].color, clGrayText);
    EXPECT_EQ(view[ctl::StateBox(160)].color, clGrayText);
    for (const char* b :
         {ctl::btnOdstaw1, ctl::btnDostaw1, ctl::btnZablokuj, ctl::btnOdblokuj1, ctl::btnKasowanie})
        EXPECT_FALSE(view.ControlEnabled(b)) << b;
    EXPECT_FALSE(view.ControlEnabled(ctl::PpzButton(1)));
    EXPECT_FALSE(view.ControlEnabled(ctl::BreakerCloseButton(1)));
}

TEST_F(KvoCommands, AutomatCommandsWriteTheirBitTo1272)
{
    const struct {
        // A pointer to each TKvo member function, called through (kvo.*c.send)().
        bool (TKvo::*send)();
        const char* name;
        std::uint16_t value;
    } cases[] = {{&TKvo::SendOdstaw, "ODSTAW", 16},     {&TKvo::SendOdblokuj, "ODBLOKUJ", 32},
                 {&TKvo::SendDostaw, "DOSTAW", 8},      {&TKvo::SendZablokuj, "ZABLOKUJ", 64},
                 {&TKvo::SendKasowanie, "KASOWANIE Up", 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearLog();
        EXPECT_TRUE((kvo.*c.send)());
        EXPECT_EQ(Traffic(), (Requests{"6 1272 " + std::to_string(c.value)}));
        EXPECT_EQ(view.log.back(), std::string("Wysyłam polecenie: ") + c.name);
    }
    // An exception is a refusal: the log says the write failed. Silence leaves it unknown whether
    // the controller acted.
    FailWrites(1272);
    EXPECT_FALSE(kvo.SendOdstaw());
    EXPECT_EQ(view.log.back(), "Błąd zapisu polecenia: ODSTAW") << "refused: surely not carried out";
    EXPECT_EQ(view.status[1], " Błąd zapisu");
    sim.ClearFaults();
    sim.AddFault({6, 1272, SimFault::Silence});
    EXPECT_FALSE(kvo.SendOdstaw());
    EXPECT_EQ(view.log.back(), "Brak odpowiedzi na polecenie: ODSTAW; nie wiadomo, czy KVO je wykonało");
    EXPECT_EQ(view.status[1], " Brak odpowiedzi");
}

TEST_F(KvoCommands, TheClockIsWrittenInBcdAndStopsAtTheFirstFailure)
{
    // Each decimal digit goes into one nibble: 1234 becomes 0x1234, 9999 becomes 0x9999.
    EXPECT_EQ(IntToBcd(1234), 0x1234);
    EXPECT_EQ(IntToBcd(9999), 0x9999);
    const platform::DateTimeParts now{2026, 12, 6, 0, 5, 9, 0};
    view.status[1] = "stare";
    EXPECT_TRUE(kvo.SendTimeToDevice(now));
    // A one-register read of 1307 comes first. The writes follow, traced with the read test below:
    // 1307 holds month and year (0x1226), 1308 holds hour and day (6), and 1309 holds seconds and
    // minutes (0x0905).
    EXPECT_EQ(Traffic(), (Requests{"3 1307 1", fmt::format("6 1307 {}", 0x1226), "6 1308 6",
                                   fmt::format("6 1309 {}", 0x0905), fmt::format("6 1310 {}", 0x0200)}));
    EXPECT_EQ(view.status[1], "");

    // A write without an echo may have been carried out.
    sim.ClearLog();
    sim.AddFault({6, 1308, SimFault::BadCrc});
    view.dialogs.ExpectMessage("", TMsgResult::Ok,
                               "Brak odpowiedzi KVO na zapis: nie wiadomo, czy KVO ustawiło datę i czas");
    EXPECT_FALSE(kvo.SendTimeToDevice(now));
    // The write to 1308 gets a bad CRC, so the sequence stops there and 1309 and 1310 are never
    // written.
    EXPECT_EQ(Traffic().back(), "6 1308 6") << "nothing after the unconfirmed word";
    EXPECT_EQ(view.status[1], " Brak odpowiedzi");
    sim.ClearFaults();

    sim.ClearLog();
    // When the read of 1307 fails, nothing is written and the box reports no communication.
    sim.AddFault({3, 1307, SimFault::Silence});
    view.dialogs.ExpectMessage("", TMsgResult::Ok, "Brak komunikacji z urządzeniem");
    EXPECT_FALSE(kvo.SendTimeToDevice(now));
    // One beep for each of the two failure boxes; the successful write did not beep.
    EXPECT_EQ(view.dialogs.beeps, 2);
}

// The clock is read as three words of BCD bytes; a failed read, or none without the link, gives
// no date and time and leaves the link as it was.
TEST_F(KvoCommands, TheClockIsReadAndDecoded)
{
    const struct {
        const char* name;
        std::array<std::uint16_t, 3> words;
        std::optional<SimFault> fault;
        bool connected;
        const char* date;
        const char* time;
        Requests traffic;
    } cases[] = {
        {"read", {0x1226, 0x0006, 0x0905}, {}, true, "26-12-06", "00:05:09", {"3 1300 3"}},
        {"end of a year", {0x1299, 0x2331, 0x5959}, {}, true, "99-12-31", "23:59:59", {"3 1300 3"}},
        {"refused", {0x1226, 0x0006, 0x0905}, SimFault::Exception, true, "", "", {"3 1300 3"}},
        {"bad CRC", {0x1226, 0x0006, 0x0905}, SimFault::BadCrc, true, "", "", {"3 1300 3", "3 1300 3"}},
        {"not connected", {0x1226, 0x0006, 0x0905}, {}, false, "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.words.size(); ++i)
            sim.Set(static_cast<std::uint16_t>(1300 + i), c.words[i]);
        sim.ClearFaults();
        if (c.fault)
            sim.AddFault({3, 1300, *c.fault});
        // The last row marks the model disconnected: ReadClock then sends nothing and must leave
        // Connected false.
        kvo.SetConnected(c.connected);
        sim.ClearLog();
        std::string date = "stara";
        std::string time = "stary";
        // ReadClock returns true exactly when the row expects a date. It overwrites the pre-set
        // "stara"/"stary" with empty strings on failure.
        EXPECT_EQ(kvo.ReadClock(date, time), c.date[0] != '\0');
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(Traffic(), c.traffic);
        EXPECT_EQ(kvo.Connected, c.connected);
    }
}

TEST_F(KvoCommands, TheSignalChecksThePresenceAndItsWrite)
{
    EXPECT_TRUE(kvo.SendOdstOdblSignal());
    // A one-register read of 1272 checks presence before the value 8 is written to it.
    EXPECT_EQ(Traffic(), (Requests{"3 1272 1", "6 1272 8"}));

    sim.AddFault({6, 1272, SimFault::Silence});
    view.dialogs.ExpectMessage(
        "", TMsgResult::Ok,
        "Brak odpowiedzi KVO na zapis: nie wiadomo, czy KVO załączyło sygnał \"odst/odbl z systemu\"");
    EXPECT_FALSE(kvo.SendOdstOdblSignal());
    EXPECT_EQ(view.status[1], " Brak odpowiedzi");

    // The write Silence from the step above is still active, but the read of 1272 fails first, so
    // no write is attempted and only the communication box appears.
    sim.AddFault({3, 1272, SimFault::Exception});
    view.dialogs.ExpectMessage("", TMsgResult::Ok, "Brak komunikacji z urządzeniem");
    EXPECT_FALSE(kvo.SendOdstOdblSignal());
}

}  // namespace
