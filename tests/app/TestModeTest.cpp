// The TEST tab on the real main window against the simulator: what the window does with the
// model's test mode (the question, the buttons, the tab and its red label, the timer, the close);
// the permission panel's columns and the traffic LEDs.
#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "controls/UxLED.h"
#include "tests/app/RoadFixture.h"

namespace {

const char* const kTestFile = "Komentarz:\r\n-----\r\nTest we-wy:\r\n";

// Every write to 1272 goes unanswered, the master's repeats included.
const SimFaultRule kSilentWrites{6, 1272, SimFault::Silence};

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

    const std::string question =
        "KVO może być nadal w trybie testu: nie potwierdziło polecenia KONIEC TESTU.\n"
        "Czy na pewno zamknąć program?";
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

// A signal's close waits for one try of the stop at most: when the link drops before it, or when
// a stop that went unanswered goes unanswered again, the window closes at that tick with the
// warning on standard error.
TEST_F(TestModeRoad, ASignalsCloseEndsAtTheNextTickWhateverBecomesOfTheStop)
{
    const std::string warning = "KVO może być nadal w trybie testu: nie potwierdziło polecenia KONIEC TESTU.";
    for (const bool linkDrops : {true, false}) {
        SCOPED_TRACE(linkDrops ? "the link drops after the signal" : "the signal during an unanswered stop");
        TForm1& form = ShowTestTab();
        Start("btnTEST1");
        Tick();
        if (!linkDrops) {
            sim.AddFault(kSilentWrites);
            Click("btnTestStop");
            Tick();
        }
        form.CloseOnSignal();
        EXPECT_TRUE(form.isVisible()) << "the stop goes out first";
        if (linkDrops)
            static_cast<QAction*>(form.Control("Rozlcz1"))->trigger();
        testing::internal::CaptureStderr();
        const std::vector<std::string> writes = Tick();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "kvo: " + warning + "\n");
        EXPECT_EQ(writes.empty(), linkDrops);
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(form.ClosedInTestMode());
        EXPECT_EQ(LogCount(warning), 1);
        app.reset();
        sim.ClearFaults();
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
