// The TEST tab on the real main window against the simulator: what the window does with the
// model's test mode (the question, the buttons, the tab and its red label, the timer, the close);
// the permission panel's columns and the traffic LEDs.
#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <sstream>

#include "app/SignalCloser.h"
#include "controls/UxLED.h"
#include "tests/app/RoadFixture.h"

namespace {

const char* const kTestFile = "Komentarz:\r\n-----\r\nTest we-wy:\r\n";

// Every write to 1272 goes unanswered, the master's repeats included.
const SimFaultRule kSilentWrites{6, 1272, SimFault::Silence};

// The program's own lines of standard error; Qt's offscreen platform says things of its own there.
std::string ProgramLines(const std::string& errors)
{
    std::string lines;
    std::istringstream in(errors);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("kvo: ", 0) == 0)
            lines += line + "\n";
    return lines;
}

const std::string kWarning = "KVO może być nadal w trybie testu: nie potwierdziło polecenia KONIEC TESTU.";
const std::string kQuestion = kWarning + "\nCzy na pewno zamknąć program?";

}  // namespace

class TestModeRoad : public Road {
protected:
    TForm1& ShowTestTab()
    {
        WriteSettings("KVO001.txt", kTestFile);
        TForm1& form = Show();
        EXPECT_TRUE(form.ControlVisible("tsTEST"));
        return form;
    }
    void Click(const char* button) { static_cast<QToolButton*>(Form().Control(button))->click(); }
    // A test button clicked and its question answered Yes.
    void Start(const char* button)
    {
        dialogs.ExpectMessage("Włączanie testu", TMsgResult::Yes);
        Click(button);
    }
    // One tick of the test timer; the writes it made to 1272.
    std::vector<std::string> Tick()
    {
        sim.ClearLog();
        Form().TestTimerTimer();
        std::vector<std::string> writes;
        for (const std::string& request : Traffic())
            if (request.rfind("6 1272 ", 0) == 0)
                writes.push_back(request.substr(7));
        return writes;
    }
    bool TimerActive() { return Form().findChild<QTimer*>("TestTimer")->isActive(); }
    void Trigger(const char* action) { static_cast<QAction*>(Form().Control(action))->trigger(); }
};

TEST_F(TestModeRoad, StartsOnlyAfterYesAndKeepsTheButtonsAsTheModeSays)
{
    TForm1& form = ShowTestTab();
    dialogs.ExpectMessage("Włączanie testu", TMsgResult::No, "Czy na pewno rozpocząć POBUDZENIE WYJŚĆ ?");
    Click("btnTEST1");
    EXPECT_EQ(form.TestMode(), TTestState::Idle);
    EXPECT_FALSE(form.ControlChecked("btnTEST1"));
    EXPECT_FALSE(TimerActive());

    dialogs.ExpectMessage("Włączanie testu", TMsgResult::Yes);
    Click("btnTEST1");
    EXPECT_EQ(form.TestMode(), TTestState::Outputs);
    EXPECT_TRUE(form.ControlChecked("btnTEST1"));
    EXPECT_TRUE(TimerActive());
    Click("btnTEST1");  // the running test is not asked for again
    EXPECT_EQ(form.TestMode(), TTestState::Outputs);
    EXPECT_TRUE(form.ControlChecked("btnTEST1"));

    // Test 2 takes over directly; a No to it leaves test 1 running.
    dialogs.ExpectMessage("Włączanie testu", TMsgResult::No,
                          "Czy na pewno rozpocząć SPRAWDZENIE TORÓW WE->WY ?");
    Click("btnTEST2");
    EXPECT_EQ(form.TestMode(), TTestState::Outputs);
    EXPECT_FALSE(form.ControlChecked("btnTEST2"));
    dialogs.ExpectMessage("Włączanie testu", TMsgResult::Yes);
    Click("btnTEST2");
    EXPECT_EQ(form.TestMode(), TTestState::Paths);
    EXPECT_EQ(Tick(), std::vector<std::string>{"16384"});
    EXPECT_EQ(LogCount("Polecenie: SPRAWDZENIE TORÓW WE->WY"), 1);
}

// Without the link a test asks nothing and says at once that nothing was sent; when the link
// ends while its question is up, it says so after the Yes.
TEST_F(TestModeRoad, ATestWithoutTheLinkIsNotSent)
{
    const struct {
        const char* button;
        const char* notSent;
        bool duringQuestion;
    } cases[] = {
        {"btnTEST1", "Nie wysłano polecenia: POBUDZENIE WYJŚĆ; brak połączenia z KVO", false},
        {"btnTEST2", "Nie wysłano polecenia: SPRAWDZENIE TORÓW WE->WY; brak połączenia z KVO", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        TForm1& form = ShowTestTab();
        const auto linkEnds = [this] { Trigger("Rozlcz1"); };
        if (c.duringQuestion)
            dialogs.ExpectMessage("Włączanie testu", TMsgResult::Yes, {}, linkEnds);
        else
            linkEnds();
        sim.ClearLog();
        form.SetStatusText(1, " Brak odpowiedzi");
        dialogs.ExpectMessage("", TMsgResult::Ok, c.notSent);
        Click(c.button);
        EXPECT_TRUE(dialogs.Done());
        EXPECT_EQ(LogCount(c.notSent), 1);
        EXPECT_EQ(form.StatusText(1), "");
        EXPECT_EQ(form.TestMode(), TTestState::Idle);
        EXPECT_FALSE(form.ControlChecked(c.button));
        EXPECT_FALSE(TimerActive());
        EXPECT_TRUE(Traffic().empty());
        app.reset();
    }
}

TEST_F(TestModeRoad, TwoMissedTestWritesPressTheStopButtonAndKeepTheTimer)
{
    TForm1& form = ShowTestTab();
    Start("btnTEST1");
    EXPECT_EQ(Tick(), std::vector<std::string>{"32768"});
    sim.AddFault(kSilentWrites);
    Tick();
    EXPECT_TRUE(form.ControlChecked("btnTEST1"));
    Tick();
    EXPECT_EQ(form.TestMode(), TTestState::Stopping);
    EXPECT_TRUE(TimerActive());
    EXPECT_FALSE(form.ControlChecked("btnTEST1"));
    EXPECT_TRUE(form.ControlChecked("btnTestStop"));
}

TEST_F(TestModeRoad, WhileTheStopIsOwedTheTabSaysSoInRed)
{
    TForm1& form = ShowTestTab();
    auto* label = static_cast<QLabel*>(form.Control("lbTestStan"));
    Start("btnTEST2");
    EXPECT_EQ(Tick(), std::vector<std::string>{"16384"});
    EXPECT_FALSE(form.ControlVisible("lbTestStan"));
    Click("btnTestStop");
    sim.AddFault(kSilentWrites);
    EXPECT_FALSE(Tick().empty());
    EXPECT_EQ(form.TestMode(), TTestState::StopUnconfirmed) << "the window does not say the test ended";
    EXPECT_TRUE(form.ControlChecked("btnTestStop"));
    EXPECT_TRUE(form.ControlVisible("lbTestStan"));
    EXPECT_EQ(label->text().toStdString(),
              "KVO może być nadal w trybie testu: program czeka na potwierdzenie polecenia KONIEC TESTU");
    EXPECT_NE(label->styleSheet().indexOf("red"), -1);
    EXPECT_TRUE(TimerActive());

    // A second press tries the stop at the next tick; the button stays down.
    sim.ClearFaults();
    Click("btnTestStop");
    EXPECT_TRUE(form.ControlChecked("btnTestStop"));
    EXPECT_EQ(Tick(), std::vector<std::string>{"8192"});
    EXPECT_EQ(form.TestMode(), TTestState::Idle);
    EXPECT_FALSE(TimerActive());
    EXPECT_FALSE(form.ControlChecked("btnTestStop"));
    EXPECT_FALSE(form.ControlVisible("lbTestStan"));
}

TEST_F(TestModeRoad, ClosingDuringATestStopsItThenClosesAndSavesTheIni)
{
    TForm1& form = ShowTestTab();
    Start("btnTEST1");
    std::filesystem::remove(root / "config" / "Kvo.ini");
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.TestMode(), TTestState::Stopping);
    EXPECT_FALSE(std::filesystem::exists(root / "config" / "Kvo.ini"));

    EXPECT_EQ(Tick(), std::vector<std::string>{"8192"});
    EXPECT_EQ(LogCount("KONIEC TESTU"), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(std::filesystem::exists(root / "config" / "Kvo.ini"));
}

TEST_F(TestModeRoad, ClosingWhileTheControllerMayBeInTestModeAsksFirst)
{
    TForm1& form = ShowTestTab();
    Start("btnTEST1");
    Tick();
    sim.AddFault(kSilentWrites);
    EXPECT_FALSE(form.close());
    EXPECT_EQ(form.TestMode(), TTestState::Stopping);

    const std::string& question = kQuestion;
    dialogs.ExpectMessage("Uwaga", TMsgResult::No, question);
    EXPECT_FALSE(Tick().empty());
    EXPECT_TRUE(form.isVisible()) << "an unconfirmed stop does not close the window";
    EXPECT_EQ(form.TestMode(), TTestState::StopUnconfirmed);

    dialogs.ExpectMessage("Uwaga", TMsgResult::Yes, question);
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.ClosedInTestMode());
}

TEST_F(TestModeRoad, AfterARefusedFirstTestWriteTheCloseDoesNotAsk)
{
    TForm1& form = ShowTestTab();
    Start("btnTEST1");
    sim.AddFault({6, 1272, SimFault::Exception});
    Tick();
    EXPECT_FALSE(form.close()) << "the stop goes out first";
    EXPECT_FALSE(Tick().empty());
    EXPECT_FALSE(form.isVisible()) << "the controller never entered test mode: nothing to ask";
    EXPECT_FALSE(form.ClosedInTestMode());
    EXPECT_EQ(LogCount("KONIEC TESTU, błąd zapisu polecenia."), 1);
}

TEST_F(TestModeRoad, ASignalDuringAnUnconfirmedStopClosesWithoutABoxAndFails)
{
    TForm1& form = ShowTestTab();
    Start("btnTEST1");
    Tick();
    sim.AddFault(kSilentWrites);
    form.CloseOnSignal();
    EXPECT_TRUE(form.isVisible()) << "the stop goes out first";
    Tick();
    EXPECT_FALSE(form.isVisible()) << "nobody is asked";
    EXPECT_TRUE(form.ClosedInTestMode());
    EXPECT_EQ(LogCount("KVO może być nadal w trybie testu: nie potwierdziło polecenia KONIEC TESTU."), 1);
}

// A signal's close waits for one try of the stop at most, and says so at once on standard error:
// when the link drops before the try, or when a stop that went unanswered goes unanswered again,
// the window closes at that tick with the warning there; when the stop is confirmed, it says that
// the controller is out of test mode and the program ends well.
TEST_F(TestModeRoad, ASignalsCloseEndsAtTheNextTickWhateverBecomesOfTheStop)
{
    const std::string notice = "kvo: Program zakończy działanie po jednej próbie wysłania polecenia KONIEC TESTU.\n";
    enum class Then { LinkDrops, StopUnanswered, StopConfirmed };
    for (const Then then : {Then::LinkDrops, Then::StopUnanswered, Then::StopConfirmed}) {
        SCOPED_TRACE(static_cast<int>(then));
        TForm1& form = ShowTestTab();
        Start("btnTEST1");
        Tick();
        if (then == Then::StopUnanswered) {
            sim.AddFault(kSilentWrites);
            Click("btnTestStop");
            Tick();
        }
        testing::internal::CaptureStderr();
        form.CloseOnSignal();
        form.CloseOnSignal();  // a second signal waits for the same try, and says nothing more
        EXPECT_EQ(testing::internal::GetCapturedStderr(), notice);
        EXPECT_TRUE(form.isVisible()) << "the stop goes out first";
        if (then == Then::LinkDrops)
            static_cast<QAction*>(form.Control("Rozlcz1"))->trigger();
        testing::internal::CaptureStderr();
        const std::vector<std::string> writes = Tick();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  then == Then::StopConfirmed ? "kvo: KVO nie jest w trybie testu.\n" : "kvo: " + kWarning + "\n");
        EXPECT_EQ(writes.empty(), then == Then::LinkDrops);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.ClosedInTestMode(), then != Then::StopConfirmed);
        EXPECT_EQ(LogCount(kWarning), then != Then::StopConfirmed ? 1 : 0);
        app.reset();
        sim.ClearFaults();
    }
}

// A signal while the close's question is up takes it down at once, also when its close then
// waits for one more try of the stop; a second signal says nothing more. The next tick ends it.
TEST_F(TestModeRoad, ASignalTakesTheQuestionDownAtOnce)
{
    TForm1& form = ShowTestTab();
    Start("btnTEST1");
    Tick();
    sim.AddFault(kSilentWrites);
    EXPECT_FALSE(form.close()) << "the stop goes out first";
    bool withdrawnAtOnce = false;
    std::string said;
    dialogs.ExpectMessage("Uwaga", TMsgResult::No, kQuestion, [&] {
        testing::internal::CaptureStderr();
        form.CloseOnSignal();
        withdrawnAtOnce = dialogs.BoxWithdrawn();
        form.CloseOnSignal();
        said = testing::internal::GetCapturedStderr();
    });
    EXPECT_FALSE(Tick().empty());
    EXPECT_TRUE(withdrawnAtOnce);
    EXPECT_EQ(said, "kvo: Program zakończy działanie po jednej próbie wysłania polecenia KONIEC TESTU.\n");
    EXPECT_TRUE(form.isVisible()) << "the close waits for one more try of the stop";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Tick(), std::vector<std::string>({"8192", "8192"}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kvo: " + kWarning + "\n");
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.ClosedInTestMode());
}

// The event loop ended without the window's close (the last window destroyed, an exit): the
// close ends after it all the same. Kvo.ini is written, and while the stop is owed it is a close
// in test mode: the warning in the log and on standard error, and a failure status.
TEST_F(TestModeRoad, TheEndOfTheEventLoopWithoutACloseEndsTheClose)
{
    for (const bool owed : {true, false}) {
        SCOPED_TRACE(owed ? "the stop owed" : "nothing owed");
        TForm1& form = ShowTestTab();
        Start("btnTEST1");
        Tick();
        if (!owed) {
            Click("btnTestStop");
            Tick();
        }
        std::filesystem::remove(root / "config" / "Kvo.ini");
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });  // unlike quit(), no close event
        testing::internal::CaptureStderr();
        const int status = form.EndProgram(QCoreApplication::exec());
        EXPECT_EQ(ProgramLines(testing::internal::GetCapturedStderr()), owed ? "kvo: " + kWarning + "\n" : "");
        EXPECT_EQ(status, owed ? EXIT_FAILURE : EXIT_SUCCESS);
        EXPECT_EQ(LogCount(kWarning), owed ? 1 : 0);
        EXPECT_TRUE(std::filesystem::exists(root / "config" / "Kvo.ini"));
        EXPECT_FALSE(Kvo().Connected);
        app.reset();
    }
}

// A No ends the user's close: the link back and the stop confirmed later do not close the
// window. The link drops under a close that waits for the stop; the user closes again, or the
// stop's tick finds the link down; either way the question comes.
TEST_F(TestModeRoad, ACloseDeclinedWhileTheLinkIsDownDoesNotHappenOnceTheStopIsConfirmed)
{
    for (const bool tickFindsTheLinkDown : {false, true}) {
        SCOPED_TRACE(tickFindsTheLinkDown ? "the tick asks" : "the second close asks");
        TForm1& form = ShowTestTab();
        Start("btnTEST1");
        Tick();
        EXPECT_FALSE(form.close()) << "the stop goes out first";
        Trigger("Rozlcz1");
        dialogs.ExpectMessage("Uwaga", TMsgResult::No, kQuestion);
        if (tickFindsTheLinkDown)
            EXPECT_TRUE(Tick().empty());
        else
            EXPECT_FALSE(form.close());
        EXPECT_TRUE(dialogs.Done());
        EXPECT_TRUE(form.isVisible());
        Trigger("miConnect");
        ASSERT_TRUE(Kvo().Connected);
        EXPECT_EQ(Tick(), std::vector<std::string>{"8192"});
        EXPECT_EQ(form.TestMode(), TTestState::Idle);
        EXPECT_TRUE(form.isVisible()) << "the declined close stays declined";
        app.reset();
    }
}

TEST_F(TestModeRoad, ALoadThatHidesTheTabStopsTheTest)
{
    TForm1& form = ShowTestTab();
    Start("btnTEST2");
    EXPECT_EQ(Tick(), std::vector<std::string>{"16384"});
    WriteSettings("KVO002.txt", "Komentarz:\r\n");
    dialogs.ExpectOpen((root / "program" / "KVO002.txt").string());
    form.miNastawyOpenClick();
    EXPECT_EQ(form.TestMode(), TTestState::Stopping);
    EXPECT_TRUE(form.ControlVisible("tsTEST")) << "the tab stays while the stop is owed";
    EXPECT_TRUE(form.ControlVisible("lbTestStan"));
    EXPECT_EQ(Tick(), std::vector<std::string>{"8192"});
    EXPECT_EQ(form.TestMode(), TTestState::Idle);
    EXPECT_FALSE(form.ControlVisible("tsTEST"));
}

TEST_F(Road, PermissionColumnsKeepTheirWidthWithinLimits)
{
    TForm1& form = Make();
    auto* panel = static_cast<QWidget*>(form.Control("pnlProgramowanieDzialania"));
    const std::pair<int, int> cases[] = {{300, 97}, {719, 97}, {747, 101}, {1055, 145}, {1062, 145}};
    for (const auto& [panelWidth, width] : cases) {
        panel->resize(panelWidth, 600);
        form.pnlProgramowanieDzialaniaResize();
        auto* first = static_cast<QWidget*>(form.Control("CheckBox801"));
        auto* last = static_cast<QWidget*>(form.Control("CheckBox910"));
        EXPECT_EQ(first->width(), width) << panelWidth;
        EXPECT_EQ(first->x(), 5) << panelWidth;
        EXPECT_EQ(last->x(), 5 + 6 * (width + 5)) << panelWidth;
    }
}

TEST_F(Road, TrafficLedsGoOffAtTheFirstCountDown)
{
    TForm1& form = Make();
    auto* rec = static_cast<TUxLED*>(form.Control("rec_Led"));
    auto* send = static_cast<TUxLED*>(form.Control("send_Led"));
    EXPECT_TRUE(rec->Status());
    EXPECT_TRUE(form.findChild<QTimer*>("cound_down_timer")->isActive());
    form.SwitchOff_LEDS();
    EXPECT_FALSE(rec->Status());
    EXPECT_FALSE(send->Status());
}

// The real main window over a pseudo-terminal in real time, the test timer ticking every
// 100 ms, while the close's question is up.
class TestModePtyRoad : public PtyRoad {
protected:
    // A test runs and its bit was confirmed; Kvo.ini is gone, so that the close is seen to write it.
    TForm1& StartTest()
    {
        WriteSettings("KVO001.txt", kTestFile);
        TForm1& form = Show();
        form.findChild<QTimer*>("TestTimer")->setInterval(100);
        form.Mdb().SetRepeatCount(1);
        sim.Set(1272, 0);
        dialogs.ExpectMessage("Włączanie testu", TMsgResult::Yes);
        static_cast<QToolButton*>(form.Control("btnTEST1"))->click();
        EXPECT_TRUE(WaitFor([&] { return sim.Get(1272) == 0x8000; }));
        std::filesystem::remove(Ini());
        return form;
    }
    std::filesystem::path Ini() const { return root / "config" / "Kvo.ini"; }
    void Trigger(const char* action) { static_cast<QAction*>(Form().Control(action))->trigger(); }
    // The question comes, and nobody answers it: WhileUp runs, then the box waits up to 3 s to
    // be withdrawn before it answers No.
    void ExpectUnansweredQuestion(std::function<void()> whileUp)
    {
        dialogs.ExpectMessage("Uwaga", TMsgResult::No, kQuestion, [this, whileUp] {
            whileUp();
            WaitFor([this] { return dialogs.BoxWithdrawn(); }, 3000);
        });
    }
};

// A SIGTERM while the question is up ends the program: the question goes, the stop is tried
// once more where the link allows, and the program ends in failure with the warning on standard
// error and Kvo.ini written. The controller is gone (the simulator killed) or the user pressed
// "Rozłącz" before closing.
TEST_F(TestModePtyRoad, ASignalWhileTheQuestionIsUpEndsTheProgramWithTheWarning)
{
    for (const bool disconnected : {false, true}) {
        SCOPED_TRACE(disconnected ? "after Rozłącz" : "the simulator killed");
        if (!pty)
            UsePty();
        TForm1& form = StartTest();
        if (disconnected)
            Trigger("Rozlcz1");
        else
            pty.reset();
        const TSignalCloser closer([&form] { form.CloseOnSignal(); });
        const int withdrawals = dialogs.withdrawals;
        ExpectUnansweredQuestion([] { std::raise(SIGTERM); });
        testing::internal::CaptureStderr();
        form.close();
        EXPECT_TRUE(WaitFor([&] { return !form.isVisible(); }, 5000));
        const std::string said = ProgramLines(testing::internal::GetCapturedStderr());
        const std::string warning = "kvo: " + kWarning + "\n";
        EXPECT_EQ(said, disconnected ? warning
                                     : "kvo: Program zakończy działanie po jednej próbie wysłania polecenia "
                                       "KONIEC TESTU.\n" + warning);
        EXPECT_EQ(dialogs.withdrawals, withdrawals + 1);
        EXPECT_TRUE(form.ClosedInTestMode()) << "the program ends with status 1";
        EXPECT_TRUE(std::filesystem::exists(Ini()));
        EXPECT_EQ(LogCount(kWarning), 1);
        app.reset();
    }
}

// The controller answers again while the question is up: the retried stop is confirmed, the
// question goes and the user's close goes on. It fell silent (its line pulled), or went away (the
// simulator killed) and came back under the port's name, which the retry opens afresh.
TEST_F(TestModePtyRoad, TheStopConfirmedWhileTheQuestionIsUpClosesTheWindow)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the simulator killed and started again" : "the controller silent");
        const std::filesystem::path link = root / "kvo-link";
        if (!pty)
            UsePty();
        std::filesystem::remove(link);
        std::filesystem::create_symlink(pty->Path(), link);
        WriteIni(link.string());
        TForm1& form = StartTest();
        if (killed) {
            pty.reset();
            ExpectUnansweredQuestion([&] {
                pty.emplace(sim);
                std::filesystem::remove(link);
                std::filesystem::create_symlink(pty->Path(), link);
            });
        } else {
            sim.AddFault(kSilentWrites);
            ExpectUnansweredQuestion([this] { sim.ClearFaults(); });
        }
        const int withdrawals = dialogs.withdrawals;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(form.close()) << "the stop goes out first";
        EXPECT_TRUE(WaitFor([&] { return !form.isVisible(); }, 5000));
        EXPECT_EQ(ProgramLines(testing::internal::GetCapturedStderr()), "");
        EXPECT_EQ(dialogs.withdrawals, withdrawals + 1);
        EXPECT_EQ(sim.Get(1272), 0x2000);
        EXPECT_EQ(LogCount("KONIEC TESTU: polecenie potwierdzone po ponownym wysłaniu."), 1);
        EXPECT_FALSE(form.ClosedInTestMode());
        EXPECT_FALSE(form.IniSaveFailed());
        EXPECT_TRUE(std::filesystem::exists(Ini()));
        app.reset();
    }
}
