/*
 * Tests of the main window built by the Road fixture. They cover which tabs, menus and controls
 * show for each device version, loaded state and debug switch. They also cover how Kvo.ini is
 * read, defaulted, checked against the port lists and written at close, together with the port
 * reset question, the tabs and checkboxes built at start, and the test mode with a close during
 * it. Most tests call Make, which does not connect, and drive the form's handlers directly; those
 * that need a connection use Show. Loops that build several windows reset app each round, so that
 * each new window reads its files afresh.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

#include "model/ControlNames.h"
#include "model/KvoLink.h"
#include "model/KvoRoutines.h"
#include "platform/IniFile.h"
#include "tests/app/RoadFixture.h"

#include <cerrno>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace {

// Visibility expected of the view by version; -1 where the row leaves a control alone.
struct ViewCase {
    // Each visibility field is 1 for shown, 0 for hidden, or -1 where the test does not check that
    // control for the row.
    int version;
    bool loaded;
    bool debug;
    int czasy, prg, porty, zdarzenia, pcPort, monitor, komunikacja, zdarzeniaMenu, port2, odst,
        verDesc, biezace;
};

// Taking the version 4, loaded, no-debug row in field order: the times, settings and events tabs
// are hidden; the ports and PC port tabs, the monitor tab and both menus are shown; port 2 is
// shown; the gap controls, the version note and the current-state tabs are hidden. In every row,
// the current-state group shows exactly when debug is set.
const ViewCase kViewCases[] = {
    {0, false, false, 0, 0, 0, 0, 1, 0, 1, 1, -1, 0, 0, 0},
    {0, false, true, 1, 1, 1, 1, 1, 1, 1, 1, -1, 0, 0, 1},
    {1, true, false, 1, 1, 0, 0, 1, 0, 1, 0, -1, 1, 0, 0},
    {1, true, true, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1, 0, 1},
    {2, true, false, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0},
    {2, true, true, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1},
    {3, true, false, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0},
    {3, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
    {3, false, true, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1},
    {4, true, false, 0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0},
    {4, true, true, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1},
};

}  // namespace

TEST_F(Road, ViewFollowsTheDeviceVersion)
{
    for (const ViewCase& c : kViewCases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + (c.loaded ? " loaded" : "") +
                     (c.debug ? " debug" : ""));
        TForm1& form = Make(c.debug ? std::vector<std::string>{"kvo", "-debug"}
                                    : std::vector<std::string>{"kvo"});
        // The model's loaded flag and version are set directly, and nothing reaches the view until
        // UpdateViewForDeviceType applies them.
        Kvo().SetLoaded(c.loaded);
        Kvo().SetVersion(static_cast<std::uint8_t>(c.version), true);
        form.UpdateViewForDeviceType();
        const std::pair<const char*, int> expected[] = {
            {"tsCzasy", c.czasy},       {"tsPrgDzialania", c.prg},   {"TsPorty", c.porty},
            {"tsZdarzenia", c.zdarzenia}, {"TabSheet5", c.pcPort},  {"tsMonitor", c.monitor},
            {"miKomunikacja", c.komunikacja}, {"miZdarzenia", c.zdarzeniaMenu},
            {"Port2_bps", c.port2},     {"lbPort2_par", c.port2},    {"grpOdstOdbl", c.odst},
            {"btnOdstOdbl", c.odst},    {"verDescMemo", c.verDesc},  {"tsBiezace", c.biezace},
            {"tsSterowanie", c.biezace}, {"tsHasla", c.biezace},    {"tsKVO", 1},
            {"tsABOUT", 1},             {"miNastawy", 1}};
        // Rows with -1 skip that control, so e.g. the version note is not checked for versions 0
        // and 1.
        for (const auto& [name, visible] : expected) {
            if (visible >= 0) {
                EXPECT_EQ(form.ControlVisible(name), visible == 1) << name;
            }
        }
        if (c.version == 2) {
            EXPECT_NE(form.ControlText("verDescMemo").find("można jedynie zapisać do KVO"),
                      std::string::npos);
        }
        // The windows are destroyed each round, so the next Make starts from a new form with the
        // next command line.
        app.reset();
    }
}

TEST_F(Road, HiddenActiveTabGivesWayToTheFirst)
{
    TForm1& form = Make();
    Kvo().SetLoaded(true);
    Kvo().SetVersion(3, true);
    form.UpdateViewForDeviceType();
    SelectTab("tsCzasy");
    // In the table, version 4 loaded without debug hides tsCzasy. It is current here, so the view
    // must move to the first tab, index 0.
    Kvo().SetVersion(4, false);
    form.UpdateViewForDeviceType();
    EXPECT_EQ(form.PageControl().currentIndex(), 0);
}

TEST_F(Road, EventsWithoutAFileShowOnlyTheSectionsRead)
{
    TForm1& form = Make();
    // The model is not marked loaded, but it has events and the settings section was read. The
    // times tab and the events tab show, while the settings tab stays hidden; the view thus
    // follows the sections read.
    Kvo().SetVersion(1, true);
    Kvo().SetHasEvents(true);
    Kvo().SectionsRead[secNastawy] = true;
    form.UpdateViewForDeviceType();
    EXPECT_TRUE(form.ControlVisible("tsCzasy"));
    EXPECT_FALSE(form.ControlVisible("tsPrgDzialania"));
    EXPECT_TRUE(form.ControlVisible("tsZdarzenia"));
}

TEST_F(Road, DebugSwitchAnywhereInTheCommandLine)
{
    // In these cases the switch is found inside any argument, the program's own path included
    // ("/home/a--d/kvo"), while a bare "-d" does not turn it on.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"/opt/kvo/kvo"}, false},
        {{"/opt/kvo/kvo", "-debug"}, true},
        {{"/opt/kvo/kvo", "x--dy"}, true},
        {{"/home/a--d/kvo"}, true},
        {{"/opt/kvo/kvo", "-d"}, false},
    };
    for (const auto& [line, debug] : cases) {
        TForm1& form = Make(line);
        EXPECT_EQ(form.DebugMode(), debug) << line.back();
        // The passwords tab shows exactly when debug mode is on.
        EXPECT_EQ(form.ControlVisible("tsHasla"), debug) << line.back();
        app.reset();
    }
}

TEST_F(Road, IniFileDefaultsAndAddressRange)
{
    // Without Kvo.ini every port control takes its default: COM1, 19200, Brak, one stop bit,
    // address 1.
    std::filesystem::remove(root / "config" / "Kvo.ini");
    TForm1& form = Make();
    EXPECT_EQ(form.ControlText("PortPC_COM"), "COM1");
    EXPECT_EQ(form.ControlText("PortPC_rate"), "19200");
    EXPECT_EQ(form.ControlText("PortPC_parity"), "Brak");
    EXPECT_EQ(form.ControlText("PortPC_StopBits"), "1");
    EXPECT_EQ(form.ControlText("PortPC_Adr"), "1");
    app.reset();

    // A non-number, 0, 248 and a negative address all fall back to 1, while 247 below is kept;
    // these cases bound the address to 1..247.
    for (const char* address : {"abc", "0", "248", "-3"}) {
        std::ofstream(root / "config" / "Kvo.ini") << "[modbus]\nadr=" << address << "\n";
        EXPECT_EQ(Make().ControlText("PortPC_Adr"), "1") << address;
        app.reset();
    }
    // RATE is read from [COM] even though that section has no PORT, and it is read alongside the
    // address from [MODBUS].
    std::ofstream(root / "config" / "Kvo.ini") << "[MODBUS]\nADR=247\n[COM]\nRATE=9600\n";
    EXPECT_EQ(Make().ControlText("PortPC_Adr"), "247");
    EXPECT_EQ(Form().ControlText("PortPC_rate"), "9600");
}

// Bit rate, parity and stop bits are chosen from their lists; the port's name is typed. A value
// of Kvo.ini outside its list is said in the log, and the tab shows what the line runs at, which
// the connect keeps and the close writes.
TEST_F(Road, PortSettingsOutsideTheirListsShowWhatTheLineRunsAt)
{
    const struct {
        const char* key;
        const char* value;
        const char* control;
        TPcPortList list;
        const char* shown;
    } cases[] = {
        {"RATE", "96OO", "PortPC_rate", TPcPortList::Rate, "19200"},
        {"RATE", "9600", "PortPC_rate", TPcPortList::Rate, "9600"},
        {"PARITY", "nieparzysta", "PortPC_parity", TPcPortList::Parity, "Brak"},
        {"PARITY", "Nieparzysta", "PortPC_parity", TPcPortList::Parity, "Nieparzysta"},
        {"STOPBITS", "1.5", "PortPC_StopBits", TPcPortList::StopBits, "1"},
        {"STOPBITS", "2", "PortPC_StopBits", TPcPortList::StopBits, "2"},
    };
    const std::string ini = (root / "config" / "Kvo.ini").string();
    WriteSettings("KVO001.txt", "Komentarz:\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Each round's Kvo.ini holds only the port and the one key under test, so every other
        // setting takes its default.
        std::ofstream(ini) << "[COM]\nPORT=/dev/sim0\n" << c.key << "=" << c.value << "\n";
        TForm1& form = Show();
        for (const char* list : {"PortPC_rate", "PortPC_parity", "PortPC_StopBits"})
            EXPECT_FALSE(static_cast<QComboBox*>(form.Control(list))->isEditable()) << list;
        EXPECT_TRUE(static_cast<QComboBox*>(form.Control("PortPC_COM"))->isEditable());
        EXPECT_EQ(form.ControlText(c.control), c.shown);
        const std::string said = ini + ": " + c.key + "=" + c.value +
                                 " nie jest żadną z wartości listy, port pracuje z " + c.shown;
        // A line is logged only when the value was replaced. For RATE=96OO it ends "port pracuje z
        // 19200"; a value found in its list logs nothing.
        EXPECT_EQ(LogCount(said), std::string(c.value) == c.shown ? 0 : 1);
        ASSERT_TRUE(Kvo().Connected);
        // The link runs with the value the tab shows, so the connect used the replacement and not
        // the value from the file.
        EXPECT_EQ(Kvo().Link().RunningChoice(c.list), c.shown);
        EXPECT_TRUE(form.close());
        platform::IniFile saved;
        ASSERT_TRUE(saved.LoadFromFile(ini));
        // The close writes the shown value, so the value from outside the list is gone from
        // Kvo.ini.
        EXPECT_EQ(saved.ReadString("COM", c.key, ""), c.shown);
        app.reset();
    }
}

TEST_F(Road, CloseSavesTheIniFile)
{
    WriteSettings("KVO001.txt", "Komentarz:\r\n");
    TForm1& form = Show();
    form.SetControlText("PortPC_Adr", "17");
    form.SetControlText("PortPC_parity", "Parzysta");
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.IniSaveFailed());
    // The close also disconnects, and the saved file keeps the port read at start beside the two
    // edited values.
    EXPECT_FALSE(Kvo().Connected);
    platform::IniFile ini;
    ASSERT_TRUE(ini.LoadFromFile((root / "config" / "Kvo.ini").string()));
    EXPECT_EQ(ini.ReadInteger("MODBUS", "ADR", 0), 17);
    EXPECT_EQ(ini.ReadString("COM", "PARITY", ""), "Parzysta");
    EXPECT_EQ(ini.ReadString("COM", "PORT", ""), "/dev/sim0");
}

// A Kvo.ini that cannot be written at the close is told in a box when the user closes the
// window, on standard error when a signal does; a signal while the box is up withdraws it and
// says it there too. Either way the program ends with a failure.
TEST_F(Road, AFailedIniSaveAtCloseIsTold)
{
    const std::string ini = (root / "config" / "Kvo.ini").string();
    const std::string text = "Nieudana próba zapisu do pliku " + ini + " (nie można zastąpić: " +
                             std::generic_category().message(EISDIR) + ")";
    enum class By { CloseBox, Signal, SignalWhileTheBoxIsUp };
    for (const By by : {By::CloseBox, By::Signal, By::SignalWhileTheBoxIsUp}) {
        SCOPED_TRACE(static_cast<int>(by));
        // The previous round left a directory at this path, which remove_all clears before a fresh
        // Kvo.ini is written.
        std::filesystem::remove_all(ini);
        WriteIni("/dev/sim0");
        TForm1& form = Make();
        std::filesystem::remove(ini);
        // The directory is made only after Make, so the read at start succeeds and only the save
        // at close fails.
        std::filesystem::create_directory(ini);
        if (by == By::CloseBox)
            dialogs.ExpectMessage("Błąd zapisu", TMsgResult::Ok, text);
        if (by == By::SignalWhileTheBoxIsUp)
            dialogs.ExpectMessage("Błąd zapisu", TMsgResult::Ok, text, [&form] { form.CloseOnSignal(); });
        const int withdrawals = dialogs.withdrawals;
        testing::internal::CaptureStderr();
        if (by == By::Signal)
            form.CloseOnSignal();
        else
            form.close();
        // Only a close through the close box leaves standard error empty; a signal, including one
        // while the box is up, writes "kvo: " and the text.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), by == By::CloseBox ? "" : "kvo: " + text + "\n");
        EXPECT_EQ(dialogs.withdrawals - withdrawals, by == By::SignalWhileTheBoxIsUp ? 1 : 0);
        EXPECT_TRUE(form.IniSaveFailed());
        // Whichever way the close happened, the failure is logged exactly once, even when both a
        // box and standard error told it.
        EXPECT_EQ(LogCount(text), 1);
        EXPECT_TRUE(dialogs.Done());
        app.reset();
    }
}

TEST_F(Road, PortDefaultsAfterConfirmation)
{
    TForm1& form = Make();
    form.SetControlText("PortPC_COM", "/dev/ttyUSB0");
    // Answering No leaves the typed port as it is; the Yes below resets it to COM1 and the address
    // to 1.
    dialogs.ExpectMessage("Uwaga", TMsgResult::No, "Czy na pewno przywrócić ustawienia domyślne portu ?");
    form.PortPC_ResetClick();
    EXPECT_EQ(form.ControlText("PortPC_COM"), "/dev/ttyUSB0");
    dialogs.ExpectMessage("Uwaga", TMsgResult::Yes);
    form.PortPC_ResetClick();
    EXPECT_EQ(form.ControlText("PortPC_COM"), "COM1");
    EXPECT_EQ(form.ControlText("PortPC_Adr"), "1");
}

TEST_F(Road, StartUpBuildsTheTabs)
{
    TForm1& form = Make();
    EXPECT_EQ(form.GridCell(1, 0), "Wartość");
    EXPECT_EQ(form.GridCell(0, 20), "nst_rez_3");
    EXPECT_EQ(form.GridCell(2, 6), "min");
    EXPECT_EQ(form.GridCell(2, 18), "");
    const std::pair<const char*, const char*> captions[] = {
        {"CheckBox801", "nast_SZR1"},       {"CheckBox821", "nast_PPZ1w"},
        {"CheckBox840", "nast_PPZ10sb"},    {"CheckBox880", "nast_SPP20sb"},
        {"CheckBox892", "nast_SZRA"},       {"CheckBox896", "nast_rez11"},
        {"CheckBox902", "nast_bl_po_odc"},  {"CheckBox910", "nast_rez23"},
        {"chbBiezace160", "chbBiezace160"}};
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(form.ControlText(name), caption) << name;
    // Each entry gives a checkbox number, then its left and top; e.g. box 11 sits at (106, 5).
    const std::tuple<int, int, int> places[] = {{11, 106, 5}, {80, 718, 176}, {81, 4, 214}};
    for (const auto& [number, left, top] : places) {
        auto* box = static_cast<QWidget*>(form.Control(BiezaceCheckBoxName(number)));
        EXPECT_EQ(box->pos(), QPoint(left, top)) << number;
    }
    const QString about = static_cast<QPlainTextEdit*>(form.Control("Memo1"))->toPlainText();
    EXPECT_EQ(about.split('\n').value(4), "Kvo.exe ver. ");  // not the program's own file
    EXPECT_FALSE(form.ControlVisible("tsTEST"));
    // At start there are 12 pages in the page control, and the test page among them is hidden.
    EXPECT_EQ(form.PageControl().count(), 12);
}

// The model and the headless view reach the window by these names only.
TEST_F(Road, TheWindowHasEveryControlName)
{
    TForm1& form = Make();
    // Every name the model and the headless view use must exist on the window; a missing one fails
    // with its name.
    for (const std::string& name : ctl::AllControlNames())
        EXPECT_TRUE(form.HasControl(name)) << name;
}

TEST_F(Road, PermissionColumnsFollowThePanelWidth)
{
    TForm1& form = Make();
    auto* panel = static_cast<QWidget*>(form.Control("pnlProgramowanieDzialania"));
    panel->resize(740, 600);
    form.pnlProgramowanieDzialaniaResize();
    // At a width of 740 the columns step by 105 from 5 and each is 100 wide (5, 110, …, 635 = 5 +
    // 6 × 105). Boxes 891 and 910 share the last column, and at a width of 2000 the columns widen
    // to 145.
    const std::pair<int, int> lefts[] = {{801, 5},   {821, 110}, {831, 215}, {841, 320},
                                         {861, 425}, {881, 530}, {891, 635}, {910, 635}};
    for (const auto& [number, left] : lefts) {
        auto* box = static_cast<QWidget*>(form.Control("CheckBox" + std::to_string(number)));
        EXPECT_EQ(box->x(), left) << number;
        EXPECT_EQ(box->width(), 100);
    }
    panel->resize(2000, 600);
    form.pnlProgramowanieDzialaniaResize();
    EXPECT_EQ(static_cast<QWidget*>(form.Control("CheckBox801"))->width(), 145);
}

TEST_F(Road, TestModeSwitchAndCloseDuringATest)
{
    WriteSettings("KVO001.txt", "Komentarz:\r\n-----\r\ntest WE-WY:\r\n");
    TForm1& form = Show();
    // The section header is written "test WE-WY:" here, yet the test section is found in the file.
    EXPECT_TRUE(Kvo().SectionsInFile[secTest]);
    EXPECT_TRUE(form.ControlVisible("tsTEST"));
    auto* start = static_cast<QAbstractButton*>(form.Control("btnTEST1"));
    // The question asked at the start of a test is answered Yes, so the test starts.
    dialogs.ExpectMessage("Włączanie testu", TMsgResult::Yes);
    start->click();
    EXPECT_EQ(form.TestMode(), TTestState::Outputs);
    EXPECT_TRUE(form.ControlChecked("btnTEST1"));
    EXPECT_FALSE(form.ControlChecked("btnTEST2"));
    EXPECT_EQ(LogCount("Polecenie: POBUDZENIE WYJŚĆ"), 1);
    auto* testTimer = form.findChild<QTimer*>("TestTimer");
    ASSERT_NE(testTimer, nullptr);
    EXPECT_TRUE(testTimer->isActive());
    start->click();  // the running test is neither asked for nor started again
    EXPECT_EQ(LogCount("Polecenie: POBUDZENIE WYJŚĆ"), 1);

    EXPECT_FALSE(form.close());  // held back: the stop goes first
    // Asking to close starts the stop: the mode becomes Stopping, the stop button is checked and
    // KONIEC TESTU is sent exactly once.
    EXPECT_EQ(form.TestMode(), TTestState::Stopping);
    EXPECT_TRUE(form.ControlChecked("btnTestStop"));
    EXPECT_EQ(LogCount("Polecenie: KONIEC TESTU"), 1);

    form.TestTimerTimer();  // the stop confirmed: the window closes
    EXPECT_EQ(form.TestMode(), TTestState::Idle);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(testTimer->isActive());
    SelectTab("tsTEST");
    ASSERT_TRUE(std::string(form.windowTitle().toStdString()).find("KVO001") != std::string::npos);
    // KVO002.txt has no test section. Opening it from the file dialog hides the test tab and,
    // since that tab was current, returns to index 0.
    WriteSettings("KVO002.txt", "Komentarz:\r\n");
    dialogs.ExpectOpen((root / "program" / "KVO002.txt").string());
    form.miNastawyOpenClick();
    EXPECT_FALSE(form.ControlVisible("tsTEST"));
    EXPECT_EQ(form.PageControl().currentIndex(), 0);
}

// What Qt keeps for the user (its dialogs' state in QtProject.conf) goes to the tests' own home,
// never into the real home of whoever runs them.
TEST(TestHome, QtKeepsItsSettingsOutOfTheRealHome)
{
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string file = QSettings(QSettings::UserScope, "QtProject").fileName().toStdString();
    // The settings file must not lie under the home directory of the user running the tests.
    EXPECT_NE(file.rfind(std::string(user->pw_dir) + "/", 0), 0u) << file;
}
