// The commands on the real main window against the in-process simulator.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <fmt/format.h>

#include <map>

#include "app/frmRepeatU.h"
#include "model/ControlNames.h"
#include "model/KvoCommands.h"
#include "tests/app/RoadFixture.h"

namespace {

using Requests = std::vector<std::string>;

// The real main window, in debug mode so that the tabs show.
class CommandRoad : public Road {
protected:
    // Every case starts here: the version file is written as KVO001.txt, the window opens with
    // "-debug", the link must be up, the repetition interval is set to 20 and the simulator log is
    // cleared, so Traffic holds only what the case itself causes.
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
        // The settings section has one row and the permissions one entry; the events section is
        // filled by the loop below.
        std::string text = "KVO 001\r\n\r\nNastawy:\r\n\r\n 1 nst_trSZR  10  ms\r\n"
                           "Zezwolenia:\r\n801  Pierwszy  1\r\n0 -------\r\nZdarzenia:\r\n";
        for (int i = 1; i <= 10; ++i) {
            // For i = 2 the loop adds "822\tPPZ2", "32\tQ2 zał" and "42\tQ2 wył", so each of the
            // ten PPZ, close and open buttons gets a named event; "Q2 zał" is the text the
            // repetition case expects in its window.
            text += std::to_string(820 + i) + "\tPPZ" + std::to_string(i) + "\r\n";
            text += std::to_string(30 + i) + "\tQ" + std::to_string(i) + " zał\r\n";
            text += std::to_string(40 + i) + "\tQ" + std::to_string(i) + " wył\r\n";
        }
        // The two AP events follow, and the dashed line ends the section.
        return text + "59\tAP start\r\n60\tAP stop\r\n0        -------\r\n";
    }
    QPushButton* Button(const std::string& name)
    {
        // The cast assumes the named control is a push button; nothing checks it.
        return static_cast<QPushButton*>(Form().Control(name));
    }
    void PollControlPanel(std::uint16_t w2)
    {
        // Register 1319 takes the word the next tick reads; the cases use 0 to enable the PPZ
        // buttons and 1 << 3 to enable the others.
        sim.Set(1319, w2);
        SelectTab(ctl::tsSterowanie);
        Form().Timer1Timer();
        // Cleared so the poll's own reads never show in a case's Traffic.
        sim.ClearLog();
    }
    void Repeat(const char* group)
    {
        // Checks the second radio button of the group, the one the cases use to make a pulse
        // repeat; the group must hold at least two.
        static_cast<QWidget*>(Form().Control(group))->findChildren<QRadioButton*>()[1]->setChecked(true);
    }
    void Wait(int milliseconds)
    {
        QElapsedTimer waited;
        waited.start();
        // Spins the event loop instead of sleeping, so the repetition's timer fires during the
        // wait; each pass processes events for at most 5 ms.
        while (waited.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

TEST_F(CommandRoad, EveryCommandButtonWritesItsRegisterAndValue)
{
    Start();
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
    // The map must name every command button, so a button added to the window without an entry
    // fails here.
    ASSERT_EQ(CommandButtons().size(), expected.size());
    for (bool ppz : {true, false}) {
        // The PPZ buttons are tried with 0 in register 1319 and the rest with 1 << 3, the word
        // each group needs to be enabled.
        PollControlPanel(ppz ? 0 : 1 << 3);
        for (const auto& [name, write] : expected) {
            // rfind at position 0 tests the "btnPPZ" prefix, so each name is tried only in the
            // pass of its group.
            if ((name.rfind("btnPPZ", 0) == 0) != ppz)
                continue;
            SCOPED_TRACE(name);
            ASSERT_TRUE(Form().ControlEnabled(name));
            // Each click asks first, and the Yes lets the write go.
            dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes,
                                  "Czy na pewno wysłać polecenie: " + Form().ControlText(name));
            Button(name)->click();
            // fmt prints the value in decimal, so btnApImpStart's 0x0550 is expected as "6 1270
            // 1360" and btnPPZ3 as "6 1271 1"; each click must send exactly one request.
            EXPECT_EQ(Traffic(), (Requests{fmt::format("6 {} {}", write.first, write.second)}));
            sim.ClearLog();
        }
    }
}

TEST_F(CommandRoad, AutomatButtonsAskFirstAndStayDisabledAfterYes)
{
    Start();
    PollControlPanel(0);
    // Enabled by hand so the third case can click it.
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
    // The No case must run before the Yes case: after Yes the Zablokuj button stays disabled and
    // could not be clicked again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        dialogs.ExpectMessage("Potwierdź polecenie", c.answer,
                              std::string("Czy na pewno chcesz wysłać polecenie '") + c.command + "' ?");
        Button(c.button)->click();
        EXPECT_EQ(Form().ControlEnabled(c.button), c.enabledAfter);
        // A No sends nothing, so a case without a write expects an empty list.
        EXPECT_EQ(Traffic(), c.write ? Requests{c.write} : Requests{});
        sim.ClearLog();
    }
}

TEST_F(CommandRoad, ARepetitionRunsInItsWindowUntilStopped)
{
    TForm1& form = Start();
    // 1 << 3 enables the breaker buttons; Repeat then makes their pulse repeat.
    PollControlPanel(1 << 3);
    Repeat(ctl::rgRodzajImpulsu);
    TfrmRepeat& repeat = app->frmRepeat();
    // Every log entry counts as one write, since the log was cleared after the last poll.
    auto writes = [this] { return static_cast<int>(sim.Log().size()); };

    dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    Button(ctl::BreakerCloseButton(2))->click();
    auto label = [&repeat](const char* name) { return repeat.findChild<QLabel*>(name); };
    ASSERT_TRUE(repeat.isVisible());
    EXPECT_EQ(repeat.Count(), 1) << "the first write is at once";
    EXPECT_EQ(label("lbPolecenie")->text().toStdString(), "Q2 zał");
    EXPECT_EQ(label("lbTytul")->text().toStdString(), "Wykonuję polecenie:");
    EXPECT_FALSE(label("lbPowod")->isVisible());
    // At an interval of 20, waiting 150 ms leaves room for at least three steps, and each step
    // wrote once.
    Wait(150);
    EXPECT_GE(repeat.Count(), 3);
    EXPECT_EQ(writes(), repeat.Count());

    // A step whose button a poll disabled is not sent and says so; three in a row end it.
    const std::string notSent = "Nie wysłano polecenia: Q2 zał; odczyt stanu KVO wyłączył ten przycisk";
    form.SetControlEnabled(ctl::BreakerCloseButton(2), false);
    const int paused = repeat.Count();
    // Disabling the button pauses the writes: the next step is not sent and logs that once.
    ASSERT_TRUE(WaitFor([&] { return LogCount(notSent) == 1; }));
    EXPECT_EQ(writes(), paused);
    EXPECT_EQ(label("lbTytul")->text().toStdString(), "Wstrzymuję polecenie:") << "it says why it waits";
    EXPECT_TRUE(label("lbPowod")->isVisible());
    EXPECT_EQ(label("lbPowod")->text().toStdString(),
              "Nie wysłano: odczyt stanu KVO wyłączył ten przycisk");
    form.SetControlEnabled(ctl::BreakerCloseButton(2), true);
    ASSERT_TRUE(WaitFor([&] { return repeat.Count() > paused; }));
    EXPECT_EQ(label("lbTytul")->text().toStdString(), "Wykonuję polecenie:");
    EXPECT_FALSE(label("lbPowod")->isVisible());
    form.SetControlEnabled(ctl::BreakerCloseButton(2), false);
    ASSERT_TRUE(WaitFor([&] { return !repeat.Running(); }));
    EXPECT_FALSE(repeat.isVisible());
    // One unsent line from the pause above plus the three in a row that ended the run give 4.
    EXPECT_EQ(LogCount(notSent), 4);
    EXPECT_EQ(LogCount("Powtarzanie polecenia Q2 zał przerwane: nie wysłano 3 poleceń z rzędu"), 1);
    // Re-enabled so the loop below can click the button again.
    form.SetControlEnabled(ctl::BreakerCloseButton(2), true);

    // Each way out stops the writes: Przerwij, closing its window or the main window, the link
    // going.
    const std::function<void()> stops[] = {
        [&] { repeat.findChild<QPushButton*>("btnCancel")->click(); },
        [&] { repeat.close(); },
        [&] { form.hide(); },
        [&] { form.CloseConnection(); },
    };
    for (const auto& stop : stops) {
        // CloseConnection comes last, so this guard can only end the loop once the link is gone.
        if (!Kvo().Connected)
            break;
        // Brings the window back after the case that hid it.
        form.show();
        dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
        Button(ctl::BreakerCloseButton(2))->click();
        ASSERT_TRUE(repeat.Running());
        stop();
        Wait(150);
        EXPECT_FALSE(repeat.Running());
        EXPECT_FALSE(repeat.isVisible());
        const int stopped = writes();
        // A further 60 ms, three intervals, must add no write, so the timer has stopped and not
        // only the window closed.
        Wait(60);
        EXPECT_EQ(writes(), stopped);
    }
}

// After "Rozłącz" a pulse, single or repeated, asks nothing and says at once in a box that
// nothing was sent.
TEST_F(CommandRoad, ACommandAfterTheLinkEndedSaysNothingWasSent)
{
    TForm1& form = Start();
    Kvo().SetUserLevel(2);
    PollControlPanel(0);
    form.CloseConnection();
    const std::string notSent = "Nie wysłano polecenia: AP start; brak połączenia z KVO";
    // The single pulse runs first and the repeated one adds the second unsent line, so the count
    // goes 1, then 2.
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeated" : "single");
        if (repeat)
            Repeat(ctl::rgAgregatRodzajImpulsu);
        // A status text is planted so the case can see the click clear it.
        form.SetStatusText(1, " Brak odpowiedzi");
        // No confirmation is queued before this box: without a link the click goes straight to
        // saying nothing was sent.
        dialogs.ExpectMessage("", TMsgResult::Ok, notSent);
        Button(ctl::btnApImpStart)->click();
        EXPECT_TRUE(dialogs.Done());
        EXPECT_FALSE(app->frmRepeat().isVisible());
        EXPECT_EQ(LogCount(notSent), repeat ? 2 : 1);
        EXPECT_EQ(LogCount("Błąd zapisu polecenia: AP start"), 0);
        EXPECT_EQ(form.StatusText(1), "");
        EXPECT_TRUE(sim.Log().empty());
    }
}

TEST_F(CommandRoad, ANewRepetitionReplacesTheRunningOne)
{
    Start();
    PollControlPanel(1 << 3);
    Repeat(ctl::rgRodzajImpulsu);
    Repeat(ctl::rgAgregatRodzajImpulsu);
    dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    Button(ctl::BreakerCloseButton(1))->click();
    dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    Button(ctl::btnApImpStart)->click();
    // Cleared after both starts, so only the writes of the repetition still running are counted.
    sim.ClearLog();
    Wait(100);
    // Every write in the 100 ms is AP start's "6 1270 1360"; none belongs to breaker 1's
    // repetition, which it replaced.
    for (const std::string& request : Traffic())
        EXPECT_EQ(request, fmt::format("6 1270 {}", 0x0550));
    // Keeps the loop above from passing with no writes at all.
    EXPECT_FALSE(Traffic().empty());
    // Closing the repetition window stops its writes before the fixture ends.
    app->frmRepeat().close();
}

TEST_F(CommandRoad, ThePollTimerServesTheStateTabsAndTheirShowHandlers)
{
    TForm1& form = Start();
    // With 1 in register 1311, the tick on the state tab checks StateBox(1).
    sim.Set(1311, 1);
    SelectTab(ctl::tsBiezace);
    form.Timer1Timer();
    EXPECT_TRUE(form.ControlChecked(ctl::StateBox(1)));
    EXPECT_TRUE(Kvo().CurrentStateValid);
    SelectTab(ctl::tsSterowanie);
    EXPECT_FALSE(form.ControlEnabled(ctl::btnDostaw1)) << "showing the tab drops the old words";
    form.Timer1Timer();
    // Only a tick on the Sterowanie tab enables the button again.
    EXPECT_TRUE(form.ControlEnabled(ctl::btnDostaw1));
    SelectTab(ctl::tsBiezace);
    // Going back to the state tab marks its state invalid until the next tick.
    EXPECT_FALSE(Kvo().CurrentStateValid);
    // The log was last cleared in Start, so these two reads, one for each tick, are all the
    // traffic so far.
    EXPECT_EQ(Traffic(), (Requests{"3 1311 10", "3 1318 2"}));

    sim.ClearLog();
    SelectTab(ctl::tsHasla);
    form.Timer1Timer();
    // On the passwords tab a tick reads nothing and hides the lamp.
    EXPECT_TRUE(Traffic().empty());
    EXPECT_FALSE(form.LampShown());
}

}  // namespace
