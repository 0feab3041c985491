// The state poll, a command and a login through the real main window over a pseudo-terminal.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "app/frmRepeatU.h"
#include "controls/UxXPCheckCtrls.h"
#include "model/ControlNames.h"
#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"

namespace {

// Helpers over PtyRoad's window, simulator and program log. Each test calls Start first, then
// works the window by control name and checks the simulator's registers and request log.
class StatePtyRoad : public PtyRoad {
protected:
    TForm1& Start()
    {
        // The settings file is written before Show, so it is already in place when the window
        // starts.
        WriteSettings("KVO001.txt", VersionSettingsFile(2));
        TForm1& form = Show({"kvo", "-debug"});
        // This is a non-fatal expectation, so a failed connection does not stop the test here; the
        // later waits then fail on their own.
        EXPECT_TRUE(Kvo().Connected);
        return form;
    }
    void Click(const std::string& name)
    {
        // click() runs the button's slots within this call, so any message box the click raises
        // must be expected before Click is called.
        static_cast<QAbstractButton*>(Form().Control(name))->click();
    }
    void Trigger(const char* action) { static_cast<QAction*>(Form().Control(action))->trigger(); }
    bool Logged(const std::string& line) const { return LogCount(line) > 0; }
    // The requests of a function to a register in the simulator's log.
    int Requests(std::uint8_t function, std::uint16_t reg) const
    {
        int count = 0;
        // A bool adds as 0 or 1. For example, two writes (function 6) to 1269 and one read of it
        // give 2 for (6, 1269).
        for (const SimRequest& r : sim.Log())
            count += r.function == function && r.reg == reg;
        return count;
    }
    TColor BoxColor(int bit) const
    {
        // Colour of a state box, used to compare live boxes with greyed ones.
        return static_cast<TUxXPCustomCheckControl*>(app->Form1().Control(ctl::StateBox(bit)))->Color();
    }
};

TEST_F(StatePtyRoad, TheStateTabFollowsTheControllersRegisters)
{
    TForm1& form = Start();
    sim.Set(1313, 0x0004);  // bit 2 of the third word: state bit 35
    SelectTab(ctl::tsBiezace);
    EXPECT_TRUE(WaitFor([&] { return form.ControlChecked(ctl::StateBox(35)); }));
    // Box numbers follow 1 + 16 × (register − 1311) + bit, so bit 15 of 1320 gives 1 + 144 + 15 =
    // 160. Clearing 1313 must also uncheck box 35.
    sim.Set(1313, 0);
    sim.Set(1320, 0x8000);
    EXPECT_TRUE(WaitFor([&] { return form.ControlChecked(ctl::StateBox(160)); }));
    EXPECT_FALSE(form.ControlChecked(ctl::StateBox(35)));
}

TEST_F(StatePtyRoad, ABreakerCommandArrivesOnceThePollEnablesIt)
{
    TForm1& form = Start();
    sim.Set(1319, 1 << 3);
    SelectTab(ctl::tsSterowanie);
    ASSERT_TRUE(WaitFor([&] { return form.ControlEnabled(ctl::BreakerCloseButton(1)); }));
    // The log is cleared after the poll, so only the command's own requests are searched below.
    sim.ClearLog();
    dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes,
                          "Czy na pewno wysłać polecenie: Q1 imp zał");
    Click(ctl::BreakerCloseButton(1));
    bool written = false;
    // The log is searched right after the click without waiting, so the write must happen within
    // the click. Function 6 writes one register.
    for (const SimRequest& r : sim.Log())
        written = written || (r.function == 6 && r.reg == 1269 && r.value == 1);
    EXPECT_TRUE(written);
}

// The first try's answer spoilt on the line and the retry refused: the controller may have
// carried out the first, so the command is said as not known, never as failed.
TEST_F(StatePtyRoad, ARefusedRetryAfterALostAnswerIsNotSaidAsFailed)
{
    TForm1& form = Start();
    sim.Set(1318, 1 << 13);
    SelectTab(ctl::tsSterowanie);
    ASSERT_TRUE(WaitFor([&] { return form.ControlEnabled(ctl::btnOdstaw1); }));
    // The first write's answer is spoilt but the write itself lands: 1272 holds 16 afterwards. The
    // retry gets an exception.
    sim.AddFault({6, 1272, SimFault::BadCrc, 4, 1});
    sim.AddFault({6, 1272, SimFault::Exception});
    dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    Click(ctl::btnOdstaw1);
    EXPECT_EQ(sim.Get(1272), 16);
    EXPECT_TRUE(Logged("Brak odpowiedzi na polecenie: ODSTAW; nie wiadomo, czy KVO je wykonało"));
    EXPECT_FALSE(Logged("Błąd zapisu polecenia: ODSTAW"));
    EXPECT_EQ(form.StatusText(1), " Brak odpowiedzi");
}

TEST_F(StatePtyRoad, LogsInAndChangesAPassword)
{
    TForm1& form = Start();
    // The login below succeeds with 2222, so 880 is the register checked for Operator, and the
    // change is expected to write 3333 back there.
    sim.Set(879, 1111);
    sim.Set(880, 2222);
    SelectTab(ctl::tsHasla);
    // Logging out first makes the level reached below come from this login alone.
    Click(ctl::btnLogOut);
    form.SetControlText(ctl::cbLoginUserType, "Operator");
    form.SetControlText(ctl::edPass, "2222");
    Click(ctl::btnLogIn);
    EXPECT_EQ(Kvo().GetUserLevel(), 2);

    form.SetControlText(ctl::cbChangepwd_usr, "Operatora");
    // ASSERT ends the test here if choosing the user leaves the change button disabled.
    ASSERT_TRUE(form.ControlEnabled(ctl::btnChangePwd));
    form.SetControlText(ctl::edChangepwd_pwd, "3333");
    form.SetControlText(ctl::edChangepwd_pwd2, "3333");
    dialogs.ExpectMessage("Intormacja", TMsgResult::Ok, "Zapis przeszedł pomyślnie");
    Click(ctl::btnChangePwd);
    EXPECT_EQ(sim.Get(880), 3333);
}

TEST_F(StatePtyRoad, ARepeatedCommandThatNothingAnswersCountsNoneAndStops)
{
    TForm1& form = Start();
    Kvo().SetUserLevel(2);
    sim.Set(1319, 1 << 3);
    SelectTab(ctl::tsSterowanie);
    ASSERT_TRUE(WaitFor([&] { return form.ControlEnabled(ctl::BreakerCloseButton(1)); }));
    auto* group = static_cast<QWidget*>(form.Control(ctl::rgRodzajImpulsu));
    // The second option of this group makes the click start frmRepeat, as the checks on repeat
    // below rely on.
    group->findChildren<QRadioButton*>()[1]->setChecked(true);
    TfrmRepeat& repeat = app->frmRepeat();
    // At 50 ms the three unconfirmed repeats fit well within the 15 s wait.
    repeat.SetInterval(50);
    // Every write to 1269 goes unanswered, so each repeat is unconfirmed. Three in a row stop the
    // repetition.
    sim.AddFault({6, 1269, SimFault::Silence});
    sim.ClearLog();

    dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes);
    Click(ctl::BreakerCloseButton(1));
    EXPECT_TRUE(WaitFor([&] { return !repeat.Running(); }, 15000));
    EXPECT_FALSE(repeat.isVisible());
    EXPECT_EQ(repeat.Count(), 0) << "nothing was confirmed";
    EXPECT_EQ(repeat.Unconfirmed(), 3);
    EXPECT_EQ(repeat.findChild<QLabel*>("lbLicznik")->text(), "0");
    EXPECT_EQ(repeat.findChild<QLabel*>("lbBezPotwierdzenia")->text(), "3");
    EXPECT_EQ(LogCount("Brak odpowiedzi na polecenie: Q1 imp zał; nie wiadomo, czy KVO je wykonało"), 3);
    EXPECT_TRUE(Logged("Powtarzanie polecenia Q1 imp zał przerwane: KVO nie potwierdziło 3 poleceń z rzędu"));
    const int sent = Requests(6, 1269);
    // This wait never succeeds; it only runs the event loop for 300 ms, long enough for a
    // still-running 50 ms repeat to send more.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(Requests(6, 1269), sent) << "nothing more is sent";
}

TEST_F(StatePtyRoad, TheEndOfTheLinkGreysTheStateAndDisablesTheCommands)
{
    TForm1& form = Start();
    sim.Set(1311, 1);
    SelectTab(ctl::tsBiezace);
    ASSERT_TRUE(WaitFor([&] { return Kvo().CurrentStateValid; }));
    // Colour of a live box, taken while the state is valid.
    const TColor good = BoxColor(1);
    SelectTab(ctl::tsSterowanie);
    ASSERT_TRUE(WaitFor([&] { return form.ControlEnabled(ctl::btnDostaw1); }));
    ASSERT_TRUE(form.ControlEnabled(ctl::PpzButton(1)));

    Trigger(ctl::Rozlcz1);
    EXPECT_FALSE(Kvo().Connected);
    EXPECT_FALSE(form.ControlEnabled(ctl::btnDostaw1));
    EXPECT_FALSE(form.ControlEnabled(ctl::btnZablokuj));
    EXPECT_FALSE(form.ControlEnabled(ctl::PpzButton(1)));
    EXPECT_TRUE(form.ControlChecked(ctl::StateBox(1))) << "the old bits stay";
    // Box 1 stays checked and box 2 does not, yet both get the same colour: the grey does not
    // depend on the bit.
    EXPECT_NE(BoxColor(1), good);
    EXPECT_EQ(BoxColor(1), BoxColor(2)) << "every box greyed alike";
}

TEST_F(StatePtyRoad, ATestWhoseControllerFellSilentIsStoppedOnceTheLinkIsBack)
{
    TForm1& form = Start();
    // The test timer ticks every 100 ms here and a silent write is tried once; the master's
    // waits stay real.
    form.findChild<QTimer*>("TestTimer")->setInterval(100);
    form.Mdb().SetRepeatCount(1);
    SelectTab(ctl::tsTEST);
    dialogs.ExpectMessage("Włączanie testu", TMsgResult::Yes);
    Click(ctl::btnTEST1);
    // 0x8000 in 1272 is test 1's write confirmed by the controller.
    ASSERT_TRUE(WaitFor([&] { return sim.Get(1272) == 0x8000; }));

    // The controller falls silent: the window stops the test, and the stop goes out unanswered.
    sim.AddFault({6, 1272, SimFault::Silence});
    const std::string unknown = "KONIEC TESTU, brak odpowiedzi: nie wiadomo, czy KVO zakończyło test.";
    EXPECT_TRUE(WaitFor([&] { return Logged(unknown); }, 15000));
    EXPECT_TRUE(Logged("POBUDZENIE WYJŚĆ, utrata komunikacji. KVO może być nadal w trybie testu."));
    EXPECT_EQ(sim.Get(1272), 0x8000) << "the controller still holds the test";
    EXPECT_EQ(form.TestMode(), TTestState::StopUnconfirmed);
    EXPECT_TRUE(form.ControlVisible("lbTestStan"));
    // LogCount matches whole lines: the unknown-outcome line above begins with KONIEC TESTU, yet
    // this is still false.
    EXPECT_FALSE(Logged("KONIEC TESTU"));

    // The link is dropped and, after ticks without it, made again: the stop goes out at the next
    // tick and is confirmed.
    Trigger(ctl::Rozlcz1);
    sim.ClearFaults();
    sim.ClearLog();
    // 350 ms spans about three 100 ms ticks with the link down.
    WaitFor([] { return false; }, 350);
    EXPECT_EQ(Requests(6, 1272), 0) << "nothing goes out without the link";
    Trigger(ctl::miConnect);
    ASSERT_TRUE(Kvo().Connected);
    // The owed stop, 0x2000, goes out at a tick after reconnection; 1.5 s allows several ticks.
    EXPECT_TRUE(WaitFor([&] { return form.TestMode() == TTestState::Idle; }, 1500));
    EXPECT_EQ(sim.Get(1272), 0x2000);
    EXPECT_TRUE(Logged("KONIEC TESTU: polecenie potwierdzone po odzyskaniu połączenia."));
    EXPECT_FALSE(form.ControlVisible("lbTestStan"));
}

}  // namespace
