// The live state, the enabling of the command panels and the commands: the model on the headless
// view against the in-process simulator, then the real main window.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <fmt/format.h>

#include <map>

#include "app/ControlNames.h"
#include "app/KvoCommands.h"
#include "app/frmRepeatU.h"
#include "device/MdbComp.h"
#include "platform/DateTime.h"
#include "tests/app/RoadFixture.h"
#include "tests/app/SimLink.h"
#include "tests/support/HeadlessKvoView.h"

namespace {

using Requests = std::vector<std::string>;

// Scripted dialogs that first run a step of the case, as a poll during the question would.
class HookedDialogs : public ScriptedDialogs {
public:
    // Runs the hook before answering, so a case can change a control while the confirmation is
    // open, as a poll arriving during the question would. The scripted answer is then returned
    // unchanged.
    TMsgResult MessageBox(const std::string& text, const std::string& title, TMsgButtons buttons) override
    {
        // An empty hook leaves the message box behaving like plain ScriptedDialogs.
        if (duringQuestion)
            duringQuestion();
        return ScriptedDialogs::MessageBox(text, title, buttons);
    }
    std::function<void()> duringQuestion;
};

// A headless view whose Dialogs() hands out the hooked script, so every question the model asks
// goes through HookedDialogs.
class CommandView : public HeadlessKvoView {
public:
    IDialogService& Dialogs() override { return dialogs; }
    HookedDialogs dialogs;
};

// A connected model on the headless view.
class KvoCommands : public testing::Test {
protected:
    void SetUp() override
    {
        // Opens the simulated link and marks the model connected, so each case starts with a model
        // that talks to the simulator.
        kvo.Link().Mdb().Open();
        kvo.SetConnected(true);
    }
    void TearDown() override
    {
        // A case fails if it touched a control the view does not know, printing the first unknown
        // name, or if it left part of its dialog script unanswered.
        EXPECT_TRUE(view.unknown.empty()) << *view.unknown.begin();
        EXPECT_TRUE(view.dialogs.Done());
    }
    // The requests the simulator logged, one string each: request kind, register, then count or
    // value. For example "6 1269 1" writes 1 to 1269, and "3 1311 10" reads ten words from 1311.
    Requests Traffic() const { return SimTraffic(sim); }
    bool Logged(const std::string& line) const { return view.Logged(line); }
    // Makes every kind-6 request to reg answer with an exception. The cases use this to make
    // command writes fail.
    void FailWrites(std::uint16_t reg) { sim.AddFault({6, reg, SimFault::Exception}); }

    // Declaration order matters here. sim and sleeper are built before view and kvo, so the link
    // made from them in kvo's initializer refers to live objects.
    KvoSimulator sim;
    FakeSleeper sleeper;
    CommandView view;
    TKvo kvo{view, MakeSimLink(sim, sleeper)};
};

// One row of the enabling table. It holds the two state words placed at 1318 and 1319, whether
// reading them succeeds, the user level, and the expected enabled state of each button or panel.
struct EnablingCase {
    const char* name;
    std::uint16_t w1, w2;
    bool readOk;
    std::uint8_t level;
    bool odstaw, dostaw, odblokuj, zablokuj, kasowanie, ppz, breakers, generators;
};

// Reading down the rows: the PPZ buttons are enabled only in the first row. Breaker controls need
// both a good read and level 2. Generator buttons need level 2 only, even after a failed read. The
// five automat buttons ignore the level and follow the words alone, and a failed read disables all
// of them.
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
    // Only the start button gets a caption, for the visibility check after the loop.
    view[ctl::btnApImpStart].text = "AP1 start";
    for (const EnablingCase& c : kEnabling) {
        SCOPED_TRACE(c.name);
        // Faults from the previous row are cleared first, or a silenced read would carry into the
        // next row.
        sim.ClearFaults();
        sim.Set(1318, c.w1);
        sim.Set(1319, c.w2);
        if (!c.readOk)
            sim.AddFault({3, 1318, SimFault::Silence});
        kvo.SetUserLevel(c.level);
        // One refresh reads the words and recomputes every panel from them and from the level just
        // set.
        kvo.RefreshControlPanel();
        EXPECT_EQ(kvo.StateWordsValid, c.readOk);
        EXPECT_EQ(view.ControlEnabled(ctl::btnOdstaw1), c.odstaw);
        EXPECT_EQ(view.ControlEnabled(ctl::btnDostaw1), c.dostaw);
        EXPECT_EQ(view.ControlEnabled(ctl::btnOdblokuj1), c.odblokuj);
        EXPECT_EQ(view.ControlEnabled(ctl::btnZablokuj), c.zablokuj);
        EXPECT_EQ(view.ControlEnabled(ctl::btnKasowanie), c.kasowanie);
        for (int i = 1; i <= 10; ++i) {
            EXPECT_EQ(view.ControlEnabled(ctl::PpzButton(i)), c.ppz) << i;
            EXPECT_EQ(view.ControlEnabled(ctl::BreakerCloseButton(i)), c.breakers) << i;
            EXPECT_EQ(view.ControlEnabled(ctl::BreakerOpenButton(i)), c.breakers) << i;
        }
        EXPECT_EQ(view.ControlEnabled(ctl::rgRodzajImpulsu), c.breakers);
        EXPECT_EQ(view.ControlEnabled(ctl::btnApImpStart), c.generators);
        EXPECT_EQ(view.ControlEnabled(ctl::btnApImpStop), c.generators);
        // The header captions depend on level 2 alone, not on the read. Below level 2 they carry
        // the login prompt.
        EXPECT_EQ(view.ControlText(ctl::lbWylacznikiHdr),
                  c.level == 2 ? "WYŁĄCZNIKI " : "WYŁĄCZNIKI: ZALOGUJ SIĘ ABY WYKONYWAĆ POLECENIA");
        EXPECT_EQ(view.ControlText(ctl::lbAgregatyHdr),
                  c.level == 2 ? "AGREGATY PRĄDOTWÓRCZE"
                               : "AGREGATY PRĄDOTWÓRCZE: ZALOGUJ SIĘ ABY WYKONYWAĆ POLECENIA");
    }
    // A generator-set button shows only with a caption.
    EXPECT_TRUE(view.ControlVisible(ctl::btnApImpStart));
    // Hidden because it has no caption, while start was given "AP1 start" above.
    EXPECT_FALSE(view.ControlVisible(ctl::btnApImpStop));
}

TEST_F(KvoCommands, StateBoxesShowTheBitsAndTurnGreyWhenARreadFails)
{
    // Ten words give 160 boxes, 16 per word, lowest bit first. So 0x0001 in word 0 is box 1,
    // 0x0002 in word 1 is box 16+2 = 18, and 0x8000 in word 9 is box 144+16 = 160.
    const std::uint16_t state[10] = {0x0001, 0x0002, 0, 0, 0, 0, 0, 0, 0, 0x8000};
    sim.SetBlock(1311, state);
    kvo.ReadCurrentState();
    EXPECT_EQ(Traffic(), (Requests{"3 1311 10"}));
    ASSERT_TRUE(kvo.CurrentStateValid);
    for (int i = 1; i <= 160; ++i) {
        EXPECT_EQ(view.ControlChecked(ctl::StateBox(i)), i == 1 || i == 18 || i == 160) << i;
        EXPECT_EQ(view[ctl::StateBox(i)].color, clBtnFace) << i;
    }

    // The register is zeroed before the failing read, so box 1 would uncheck if the failed read
    // were applied. The test requires it to stay checked.
    sim.Set(1311, 0);
    sim.AddFault({3, 1311, SimFault::BadCrc});
    kvo.ReadCurrentState();
    EXPECT_FALSE(kvo.CurrentStateValid);
    EXPECT_TRUE(view.ControlChecked(ctl::StateBox(1))) << "the old bits stay";
    // A failed read keeps the bits shown and greys every box with clGrayText.
    EXPECT_EQ(view[ctl::StateBox(1)].color, clGrayText);
    EXPECT_EQ(view[ctl::StateBox(100)].color, clGrayText);
}

TEST_F(KvoCommands, ACommandIsWrittenOnlyAfterYesAndWhileItsButtonIsEnabled)
{
    const std::string button = ctl::BreakerCloseButton(1);
    // This caption is what the confirmation question quotes.
    view[button].text = "Q1 imp zał";
    struct Case {
        const char* name;
        TMsgResult answer;
        bool disabledDuringQuestion;
        bool written;
    };
    // The third case answers Yes, but the hook disables the button while the question is open. The
    // model checks the button again after the answer and writes nothing.
    for (const Case& c : {Case{"yes", TMsgResult::Yes, false, true}, Case{"no", TMsgResult::No, false, false},
                          Case{"disabled by a poll", TMsgResult::Yes, true, false}}) {
        SCOPED_TRACE(c.name);
        sim.ClearLog();
        // The button is re-enabled each round, since the third case leaves it disabled.
        view[button].enabled = true;
        view.dialogs.duringQuestion = [&] { view[button].enabled = !c.disabledDuringQuestion; };
        view.dialogs.ExpectMessage("Potwierdź polecenie", c.answer,
                                   "Czy na pewno wysłać polecenie: Q1 imp zał");
        // SendCommand returns true only when the write was made. The final false asks for a single
        // write, not a repetition.
        EXPECT_EQ(kvo.SendCommand(1269, 1, button, false), c.written);
        EXPECT_EQ(Traffic(), c.written ? Requests{"6 1269 1"} : Requests{});
    }
    // None of the single-shot commands opened a repetition window.
    EXPECT_EQ(view.repetitions, 0);

    // Without a button the question names the register and value.
    view.dialogs.duringQuestion = nullptr;
    // With no button named, the question falls back to the register and the value in decimal:
    // 0x4000 appears as R1270 and 16384.
    view.dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::No,
                               "Czy na pewno wysłać polecenie: Zapis do R1270 wartości: 16384");
    EXPECT_FALSE(kvo.SendCommand(1270, 0x4000, "", false));
}

TEST_F(KvoCommands, AFailedCommandWriteIsLoggedAndShown)
{
    view[ctl::PpzButton(1)].text = "PPZ1";
    view.status[1] = "stare";
    // The confirmed write to 1270 fails.
    FailWrites(1270);
    view.dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    EXPECT_FALSE(kvo.SendCommand(1270, 0x4000, ctl::PpzButton(1), false));
    // A failed single command logs the button caption, replaces the old first status field "stare"
    // with " Błąd zapisu", and beeps once.
    EXPECT_TRUE(Logged("Błąd zapisu polecenia: PPZ1"));
    EXPECT_EQ(view.status[1], " Błąd zapisu");
    EXPECT_EQ(view.dialogs.beeps, 1);
}

TEST_F(KvoCommands, ARepetitionSendsEachStepWhileItsButtonIsEnabledAndEndsWithTheLink)
{
    const std::string button = ctl::BreakerOpenButton(7);
    view[button].text = "Q7 imp wył";
    view.dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    // When repetition is requested, SendCommand writes nothing and returns false. It hands the
    // caption and the step functions to the view's repetition window, whose steps do the writing.
    EXPECT_FALSE(kvo.SendCommand(1270, 2, button, true));
    ASSERT_EQ(view.repetitions, 1);
    EXPECT_EQ(view.repetition.text, "Q7 imp wył");
    EXPECT_TRUE(Traffic().empty()) << "the window sends";

    // These are the steps the model gave the window: send() makes one write, and alive() tells
    // whether the repetition may continue.
    HeadlessKvoView::Repetition& r = view.repetition;
    EXPECT_TRUE(r.alive());
    EXPECT_TRUE(r.send());
    view[button].enabled = false;
    // send() returns false and writes nothing while the button is disabled. A poll that disables
    // the button therefore pauses the repetition without ending it.
    EXPECT_FALSE(r.send()) << "paused while the poll keeps the button disabled";
    view[button].enabled = true;
    FailWrites(1270);
    // A failed write still counts as a step and is logged, but unlike a single command it does not
    // beep.
    EXPECT_TRUE(r.send()) << "a failed write counts";
    EXPECT_TRUE(Logged("Błąd zapisu polecenia: Q7 imp wył"));
    EXPECT_EQ(view.dialogs.beeps, 0);
    // Two requests appear: the first send and the failed one. The paused step wrote nothing.
    EXPECT_EQ(Traffic(), (Requests{"6 1270 2", "6 1270 2"}));

    kvo.CloseConnection();
    // Closing the connection ends the repetition.
    EXPECT_FALSE(r.alive());
}

TEST_F(KvoCommands, AutomatCommandsWriteTheirBitTo1272)
{
    // Each row pairs a TKvo member-function pointer with its log name and value, so one loop can
    // call every automat send.
    const struct {
        bool (TKvo::*send)();
        const char* name;
        std::uint16_t value;
    } cases[] = {{&TKvo::SendOdstaw, "ODSTAW", 16},     {&TKvo::SendOdblokuj, "ODBLOKUJ", 32},
                 {&TKvo::SendDostaw, "DOSTAW", 8},      {&TKvo::SendZablokuj, "ZABLOKUJ", 64},
                 {&TKvo::SendKasowanie, "KASOWANIE Up", 1024}};
    // Each command writes one bit to 1272: ODSTAW 16 (bit 4), ODBLOKUJ 32, DOSTAW 8, ZABLOKUJ 64
    // and KASOWANIE 1024 (bit 10).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearLog();
        EXPECT_TRUE((kvo.*c.send)());
        EXPECT_EQ(Traffic(), (Requests{"6 1272 " + std::to_string(c.value)}));
        // Each send logs "Wysyłam polecenie: " followed by the command name.
        EXPECT_EQ(view.log.back(), std::string("Wysyłam polecenie: ") + c.name);
    }
    FailWrites(1272);
    EXPECT_FALSE(kvo.SendOdstaw());
    // A failed automat write logs the command name and sets the same status text as a failed
    // button command.
    EXPECT_EQ(view.log.back(), "Błąd zapisu polecenia: ODSTAW");
    EXPECT_EQ(view.status[1], " Błąd zapisu");
}

TEST_F(KvoCommands, TheClockIsWrittenInBcdAndStopsAtTheFirstFailure)
{
    // IntToBcd packs each decimal digit into a nibble, so 1234 becomes 0x1234.
    EXPECT_EQ(IntToBcd(1234), 0x1234);
    EXPECT_EQ(IntToBcd(9999), 0x9999);
    const platform::DateTimeParts now{2026, 12, 6, 0, 5, 9, 0};
    view.status[1] = "stare";
    EXPECT_TRUE(kvo.SendTimeToDevice(now));
    // The clock first reads one word at 1307, then writes 1307 to 1310 in turn, in BCD. Here 2026
    // and 12 become 0x1226, and 5 and 9 become 0x0905. Success clears the first status field.
    EXPECT_EQ(Traffic(), (Requests{"3 1307 1", fmt::format("6 1307 {}", 0x1226), "6 1308 6",
                                   fmt::format("6 1309 {}", 0x0905), fmt::format("6 1310 {}", 0x0200)}));
    EXPECT_EQ(view.status[1], "");

    sim.ClearLog();
    FailWrites(1308);
    view.dialogs.ExpectMessage("", TMsgResult::Ok, "Błąd zapisu do KVO");
    EXPECT_FALSE(kvo.SendTimeToDevice(now));
    // A failed write at 1308 stops the sequence, so 1309 and 1310 are never written and the dialog
    // reports the write error.
    EXPECT_EQ(Traffic(), (Requests{"3 1307 1", fmt::format("6 1307 {}", 0x1226), "6 1308 6"}));
    EXPECT_EQ(view.status[1], " Błąd zapisu");

    sim.ClearLog();
    // If the opening read gets no answer, nothing is written and the dialog reports no
    // communication. One beep per failed attempt makes two in all.
    sim.AddFault({3, 1307, SimFault::Silence});
    view.dialogs.ExpectMessage("", TMsgResult::Ok, "Brak komunikacji z urządzeniem");
    EXPECT_FALSE(kvo.SendTimeToDevice(now));
    EXPECT_EQ(view.dialogs.beeps, 2);
}

TEST_F(KvoCommands, TheSignalChecksThePresenceAndItsWrite)
{
    EXPECT_TRUE(kvo.SendOdstOdblSignal());
    // The signal reads 1272 once as a presence check, then writes 8 there.
    EXPECT_EQ(Traffic(), (Requests{"3 1272 1", "6 1272 8"}));

    FailWrites(1272);
    view.dialogs.ExpectMessage("", TMsgResult::Ok, "Błąd zapisu do KVO");
    EXPECT_FALSE(kvo.SendOdstOdblSignal());
    EXPECT_EQ(view.status[1], " Błąd zapisu");

    // An exception on the presence read gives the no-communication message instead of the write
    // error.
    sim.AddFault({3, 1272, SimFault::Exception});
    view.dialogs.ExpectMessage("", TMsgResult::Ok, "Brak komunikacji z urządzeniem");
    EXPECT_FALSE(kvo.SendOdstOdblSignal());
}

// The real main window, in debug mode so that the tabs show.
class CommandRoad : public Road {
protected:
    // Starts the main window on a version file and checks it connected. Timer1 is stopped so cases
    // poll by hand, repetitions step every 20 ms so waits stay short, and start-up traffic is
    // cleared from the log.
    TForm1& Start()
    {
        std::string file = VersionFile();
        WriteSettings("KVO001.txt", file);
        TForm1& form = Show({"kvo", "-debug"});
        EXPECT_TRUE(Kvo().Connected);
        form.Timer1().stop();  // the cases poll by hand
        app->frmRepeat().SetInterval(20);
        sim.ClearLog();
        return form;
    }
    // A version 2 file whose events name every command button.
    static std::string VersionFile()
    {
        std::string text = "KVO 001\r\n\r\nNastawy:\r\n\r\n 1 nst_trSZR  10  ms\r\n"
                           "Zezwolenia:\r\n801  Pierwszy  1\r\n0 -------\r\nZdarzenia:\r\n";
        // One tab-separated event line per name: PPZ1..PPZ10 at 821..830, "Qn zał" at 31..40 and
        // "Qn wył" at 41..50. The repetition test expects the second close button to read "Q2
        // zał".
        for (int i = 1; i <= 10; ++i) {
            text += std::to_string(820 + i) + "\tPPZ" + std::to_string(i) + "\r\n";
            text += std::to_string(30 + i) + "\tQ" + std::to_string(i) + " zał\r\n";
            text += std::to_string(40 + i) + "\tQ" + std::to_string(i) + " wył\r\n";
        }
        return text + "59\tAP start\r\n60\tAP stop\r\n0        -------\r\n";
    }
    QPushButton* Button(const std::string& name)
    {
        // Control returns a base pointer, and the cast assumes the named control is a push button.
        return static_cast<QPushButton*>(Form().Control(name));
    }
    void PollControlPanel(std::uint16_t w2)
    {
        // Only the second state word is set. One poll on the control tab then recomputes the
        // panels, and the poll's own reads are cleared from the log.
        sim.Set(1319, w2);
        SelectTab(ctl::tsSterowanie);
        Form().Timer1Timer();
        sim.ClearLog();
    }
    void Repeat(const char* group)
    {
        // Checks the second radio button of the group, which the later tests rely on to make a
        // click start a repetition.
        static_cast<QWidget*>(Form().Control(group))->findChildren<QRadioButton*>()[1]->setChecked(true);
    }
    void Wait(int milliseconds)
    {
        QElapsedTimer waited;
        waited.start();
        // Processes events in slices of up to 5 ms until the time has passed, so the repetition
        // timer on this thread gets to fire.
        while (waited.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

TEST_F(CommandRoad, EveryCommandButtonWritesItsRegisterAndValue)
{
    Start();
    // Bits run on across registers. Close buttons 1..10 take bits 0..9 of 1269 and open buttons
    // 1..6 take bits 10..15. Open buttons 7..10 continue at bit 1 of 1270.
    const std::map<std::string, std::pair<int, int>> expected = {
        {"btnPPZ1", {1270, 0x4000}},    {"btnPPZ2", {1270, 0x8000}},    {"btnPPZ3", {1271, 1}},
        {"btnPPZ4", {1271, 2}},         {"btnPPZ5", {1271, 4}},         {"btnPPZ6", {1271, 8}},
        {"btnPPZ7", {1271, 0x10}},      {"btnPPZ8", {1271, 0x20}},      {"btnPPZ9", {1271, 0x40}},
        {"btnPPZ10", {1271, 0x80}},     {"btnWimpZal1", {1269, 1}},     {"btnWimpZal2", {1269, 2}},
        {"btnWimpZal3", {1269, 4}},     {"btnWimpZal4", {1269, 8}},     {"btnWimpZal5", {1269, 0x10}},
        {"btnWimpZal6", {1269, 0x20}},  {"btnWimpZal7", {1269, 0x40}},  {"btnWimpZal8", {1269, 0x80}},
        {"btnWimpZal9", {1269, 0x100}}, {"btnWimpZal10", {1269, 0x200}}, {"btnWimpWyl1", {1269, 0x400}},
        {"btnWimpWyl2", {1269, 0x800}}, {"btnWimpWyl3", {1269, 0x1000}}, {"btnWimpWyl4", {1269, 0x2000}},
        {"btnWimpWyl5", {1269, 0x4000}}, {"btnWimpWyl6", {1269, 0x8000}}, {"btnWimpWyl7", {1270, 2}},
        {"btnWimpWyl8", {1270, 4}},     {"btnWimpWyl9", {1270, 8}},     {"btnWimpWyl10", {1270, 0x10}},
        {"btnApImpStart", {1270, 0x0550}}};
    // The map must cover every command button, 31 in all, so a button without an entry fails here.
    ASSERT_EQ(CommandButtons().size(), expected.size());
    for (bool ppz : {true, false}) {
        // The first pass uses w2 = 0 for the PPZ buttons, and the second sets bit 3 for the rest.
        // Each group is checked to be enabled under its word.
        PollControlPanel(ppz ? 0 : 1 << 3);
        for (const auto& [name, write] : expected) {
            // rfind at position 0 is a prefix test. It keeps the "btnPPZ" names for the first pass
            // only.
            if ((name.rfind("btnPPZ", 0) == 0) != ppz)
                continue;
            SCOPED_TRACE(name);
            ASSERT_TRUE(Form().ControlEnabled(name));
            dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes,
                                  "Czy na pewno wysłać polecenie: " + Form().ControlText(name));
            Button(name)->click();
            EXPECT_EQ(Traffic(), (Requests{fmt::format("6 {} {}", write.first, write.second)}));
            sim.ClearLog();
        }
    }
}

TEST_F(CommandRoad, AutomatButtonsAskFirstAndStayDisabledAfterYes)
{
    Start();
    PollControlPanel(0);
    // Forced on, because w2 = 0 leaves Kasowanie disabled.
    Form().SetControlEnabled(ctl::btnKasowanie, true);
    const struct {
        const char* button;
        const char* command;
        TMsgResult answer;
        bool enabledAfter;
        const char* write;
    } cases[] = {
        {ctl::btnZablokuj, "ZABLOKUJ", TMsgResult::No, true, nullptr},
        {ctl::btnZablokuj, "ZABLOKUJ", TMsgResult::Yes, false, "6 1272 64"},
        {ctl::btnKasowanie, "KASOWANIE Up", TMsgResult::Yes, true, "6 1272 1024"},
    };
    // No writes nothing and leaves ZABLOKUJ enabled, while Yes writes 64 and disables it.
    // KASOWANIE stays enabled after its write. These questions quote the command name, unlike
    // SendCommand's caption question.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        dialogs.ExpectMessage("Potwierdź polecenie", c.answer,
                              std::string("Czy na pewno chcesz wysłać polecenie '") + c.command + "' ?");
        Button(c.button)->click();
        EXPECT_EQ(Form().ControlEnabled(c.button), c.enabledAfter);
        EXPECT_EQ(Traffic(), c.write ? Requests{c.write} : Requests{});
        sim.ClearLog();
    }
}

TEST_F(CommandRoad, ARepetitionRunsInItsWindowUntilStopped)
{
    TForm1& form = Start();
    PollControlPanel(1 << 3);
    // Makes the breaker buttons start a repetition.
    Repeat(ctl::rgRodzajImpulsu);
    TfrmRepeat& repeat = app->frmRepeat();
    // Every logged request is one repetition step, so the log size and repeat.Count() must agree.
    auto writes = [this] { return static_cast<int>(sim.Log().size()); };

    dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    Button(ctl::BreakerCloseButton(2))->click();
    ASSERT_TRUE(repeat.isVisible());
    // The first write is made when the window opens, without waiting for the timer.
    EXPECT_EQ(repeat.Count(), 1) << "the first write is at once";
    EXPECT_EQ(repeat.findChild<QLabel*>("lbPolecenie")->text().toStdString(), "Q2 zał");
    Wait(150);
    // With a 20 ms interval, 150 ms leaves room for at least three steps.
    EXPECT_GE(repeat.Count(), 3);
    EXPECT_EQ(writes(), repeat.Count());

    // Disabling the button freezes both the count and the writes for 100 ms. Steps resume once it
    // is enabled again.
    form.SetControlEnabled(ctl::BreakerCloseButton(2), false);
    const int paused = repeat.Count();
    Wait(100);
    EXPECT_EQ(repeat.Count(), paused);
    EXPECT_EQ(writes(), paused);
    form.SetControlEnabled(ctl::BreakerCloseButton(2), true);
    Wait(100);
    EXPECT_GT(repeat.Count(), paused);

    // Each way out stops the writes: Przerwij, closing its window or the main window, the link
    // going.
    const std::function<void()> stops[] = {
        [&] { repeat.findChild<QPushButton*>("btnCancel")->click(); },
        [&] { repeat.close(); },
        [&] { form.hide(); },
        [&] { form.CloseConnection(); },
    };
    for (const auto& stop : stops) {
        // CloseConnection is the last way out. After it no repetition can start, so the loop ends
        // there.
        if (!Kvo().Connected)
            break;
        // Shows the main window again, since one way out hides it.
        form.show();
        dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
        Button(ctl::BreakerCloseButton(2))->click();
        ASSERT_TRUE(repeat.Running());
        stop();
        Wait(150);
        EXPECT_FALSE(repeat.Running());
        EXPECT_FALSE(repeat.isVisible());
        // After the stop, a further 60 ms must add no writes.
        const int stopped = writes();
        Wait(60);
        EXPECT_EQ(writes(), stopped);
    }
}

TEST_F(CommandRoad, ANewRepetitionReplacesTheRunningOne)
{
    Start();
    PollControlPanel(1 << 3);
    Repeat(ctl::rgRodzajImpulsu);
    // Both groups repeat, so each of the two clicks starts a repetition.
    Repeat(ctl::rgAgregatRodzajImpulsu);
    dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    Button(ctl::BreakerCloseButton(1))->click();
    dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    Button(ctl::btnApImpStart)->click();
    sim.ClearLog();
    Wait(100);
    // Every request in these 100 ms is the generator write, so starting it ended the breaker
    // repetition. The non-empty check keeps the loop from passing with nothing in it.
    for (const std::string& request : Traffic())
        EXPECT_EQ(request, fmt::format("6 1270 {}", 0x0550));
    EXPECT_FALSE(Traffic().empty());
    // Closing the window stops the writes before the case ends.
    app->frmRepeat().close();
}

TEST_F(CommandRoad, ThePollTimerServesTheStateTabsAndTheirShowHandlers)
{
    TForm1& form = Start();
    sim.Set(1311, 1);
    SelectTab(ctl::tsBiezace);
    // On the current-state tab the poll reads the ten words at 1311, and box 1 follows bit 0 of
    // the 1 set there.
    form.Timer1Timer();
    EXPECT_TRUE(form.ControlChecked(ctl::StateBox(1)));
    EXPECT_TRUE(Kvo().CurrentStateValid);
    SelectTab(ctl::tsSterowanie);
    // Showing the control tab invalidates the state words, so Dostaw stays off until the next poll
    // reads 1318.
    EXPECT_FALSE(form.ControlEnabled(ctl::btnDostaw1)) << "showing the tab drops the old words";
    form.Timer1Timer();
    EXPECT_TRUE(form.ControlEnabled(ctl::btnDostaw1));
    SelectTab(ctl::tsBiezace);
    EXPECT_FALSE(Kvo().CurrentStateValid);
    // The log holds only the two polls' reads, so showing a tab reads nothing by itself.
    EXPECT_EQ(Traffic(), (Requests{"3 1311 10", "3 1318 2"}));

    sim.ClearLog();
    SelectTab(ctl::tsHasla);
    // On the password tab the poll sends nothing and the lamp stays hidden.
    form.Timer1Timer();
    EXPECT_TRUE(Traffic().empty());
    EXPECT_FALSE(form.LampShown());
}

}  // namespace
