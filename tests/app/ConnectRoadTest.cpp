/*
 * Drives the real main window through connecting to the simulated controller: finding the settings
 * file by the serial number read, choosing among several files, a port that fails or a controller
 * that goes silent, reconnects, the settings read in process and over a pseudo-terminal, the clock
 * poll, opening files from the menu, the first start without Kvo.ini and the password words. Each
 * case writes the files it needs, queues on dialogs the boxes and dialogs it expects before the
 * action that raises them, then calls Show and checks the window, the controller object, the log
 * counts and the simulator's traffic.
 */
#include <QTabWidget>
#include <QTimer>

#include "app/frmSelectFileU.h"
#include "model/ControlNames.h"
#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"

#include <QTreeWidget>

namespace {

using Requests = std::vector<std::string>;

}  // namespace

TEST_F(Road, ConnectsAndLoadsTheOneFileOfTheSerialNumber)
{
    // With no serial number set the simulator answers 1, so KVO001.txt is the one file found.
    const std::string path = WriteSettings("KVO001.txt", VersionSettingsFile(3));
    TForm1& form = Show();
    EXPECT_TRUE(Kvo().Connected);
    EXPECT_TRUE(Kvo().IsLoaded());
    EXPECT_EQ(Kvo().FileName(), path);
    EXPECT_EQ(Kvo().Version, 3);
    EXPECT_EQ(form.StatusText(0), "Połączony");
    EXPECT_TRUE(form.Timer1().isActive());
    EXPECT_EQ(LogCount("Łączenie z KVO"), 1);
    EXPECT_EQ(LogCount("Połączono"), 1);
    // Connected with a file, the title wraps the file's path in "KVO [...]".
    EXPECT_EQ(form.windowTitle().toStdString(), "KVO [" + path + "]");
    EXPECT_EQ(form.PageControl().currentWidget(), form.Control("tsKVO"));
    EXPECT_TRUE(form.ControlVisible("TsPorty"));
    EXPECT_TRUE(form.ControlVisible("pnlMonitor"));
    EXPECT_EQ(form.ControlText("EditNrFabr"), "001");
    // The serial number read does not touch the settings image.
    EXPECT_EQ(Traffic(), (Requests{"3 801 120"}));
    EXPECT_EQ(Kvo().SettingsImage[97], 0);
    EXPECT_TRUE(form.LampShown());
    // Green, 0x008000, while the link answers; the failure cases below expect gray, 0x808080.
    EXPECT_EQ(form.LampColor(), 0x008000u);
}

TEST_F(Road, ConnectsWithoutASettingsFile)
{
    // No file was written, so the box names number 1; it is queued before Show because the connect
    // raises it.
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Nie znaleziono pliku nastaw dla numeru 1");
    Show();
    EXPECT_TRUE(Kvo().Connected);
    EXPECT_FALSE(Kvo().IsLoaded());
    EXPECT_EQ(LogCount("Nie znaleziono pliku nastaw dla numeru 1"), 1);
    // The missing file costs only the load: the link is still made and logged.
    EXPECT_EQ(LogCount("Połączono"), 1);
}

TEST_F(Road, SerialNumberOfFourDigitsFindsNoFile)
{
    // Register 898 set to 1234 makes the box name 1234; neither KVO234.txt, its last three digits,
    // nor KVO1234.txt is loaded.
    sim.Set(898, 1234);
    WriteSettings("KVO234.txt", VersionSettingsFile(1));
    WriteSettings("KVO1234.txt", VersionSettingsFile(1));
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Nie znaleziono pliku nastaw dla numeru 1234");
    Show();
    EXPECT_TRUE(Kvo().Connected);
    EXPECT_FALSE(Kvo().IsLoaded());
}

TEST_F(Road, SeveralFilesAreChosenInTheDialog)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(1));
    const std::string chosen = WriteSettings("stacja_B001.TXT", VersionSettingsFile(2));
    WriteSettings("KVO002.txt", VersionSettingsFile(3));
    WriteSettings("KVO001.dat", VersionSettingsFile(3));
    dialogs.ExpectDialog([&](QDialog& dialog) {
        auto& select = dynamic_cast<TfrmSelectFile&>(dialog);
        QTreeWidget& list = select.List();
        // Of the four files only two are listed, stacja_B001.TXT among them; each row's first
        // column is compared with the path WriteSettings returned.
        EXPECT_EQ(list.topLevelItemCount(), 2);
        EXPECT_EQ(list.selectedItems().size(), 1);  // the first row is preselected
        // Selects only the chosen file's row, clearing the preselected one.
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            list.topLevelItem(i)->setSelected(list.topLevelItem(i)->text(0).toStdString() == chosen);
        select.Accept();
        return dialog.result();
    });
    Show();
    EXPECT_TRUE(Kvo().Connected);
    EXPECT_EQ(Kvo().FileName(), chosen);
    // Version 2 belongs to stacja_B001.TXT alone, so the chosen file is the one loaded.
    EXPECT_EQ(Kvo().Version, 2);
}

TEST_F(Road, CancelledChoiceLeavesTheProgramConnected)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(1));
    WriteSettings("A001.txt", VersionSettingsFile(2));
    dialogs.ExpectDialog([](QDialog& dialog) {
        // Cancelling the choice gives a box but keeps the link; no file is loaded.
        dynamic_cast<TfrmSelectFile&>(dialog).acCancelExecute();
        return dialog.result();
    });
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Anulowano odczyt plilu nastaw");
    Show();
    EXPECT_TRUE(Kvo().Connected);
    EXPECT_FALSE(Kvo().IsLoaded());
}

TEST_F(Road, LostConnectionStopsThePoll)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    TForm1& form = Show();
    // The read of 801 is left unanswered, so N1Click's next read times out.
    sim.AddFault({3, 801, SimFault::Silence});
    dialogs.ExpectMessage("Błąd odczytu z KVO", TMsgResult::Ok,
                          "Przekroczony czas oczekiwania (TimeOut)");
    // The timeout ends the link: the poll timer stops, the status says "Nie połączony" and the
    // lamp turns gray.
    form.N1Click();
    EXPECT_FALSE(Kvo().Connected);
    EXPECT_FALSE(form.Timer1().isActive());
    EXPECT_EQ(form.StatusText(0), "Nie połączony");
    EXPECT_EQ(LogCount("Utrata połączenia"), 1);
    EXPECT_EQ(form.LampColor(), 0x808080u);
}

TEST_F(Road, PortThatNoLongerOpensEndsTheConnection)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    TForm1& form = Show();
    // The port name is changed to one that will not open; the next read tries it, and the failure
    // ends the link like a timeout and adds its own log line.
    form.SetControlText("PortPC_COM", refused);
    dialogs.ExpectMessage("Błąd odczytu z KVO", TMsgResult::Ok,
                          "Nieudana próba otwarcia portu szeregowego");
    form.N1Click();
    EXPECT_FALSE(Kvo().Connected);
    EXPECT_FALSE(form.Timer1().isActive());
    EXPECT_EQ(form.StatusText(0), "Nie połączony");
    EXPECT_EQ(LogCount("Utrata połączenia"), 1);
    EXPECT_EQ(LogCount("nie połączono: Nieudana próba otwarcia portu szeregowego"), 1);
}

TEST_F(Road, ReconnectsWithoutReopeningOrReloading)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    TForm1& form = Show();
    // opens counts the port openings made so far; Show opened once.
    ASSERT_EQ(opens, 1);
    // A read with unchanged port settings uses the port already open.
    form.N1Click();
    EXPECT_EQ(opens, 1);
    form.SetControlText("PortPC_StopBits", "2");  // stop bits alone do not reopen
    form.N1Click();
    EXPECT_EQ(opens, 1);
    // A new rate does reopen on the next read, yet "Łączenie z KVO" is still logged once: a reopen
    // by a read is not a new connect.
    form.SetControlText("PortPC_rate", "9600");
    form.N1Click();
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(LogCount("Łączenie z KVO"), 1);
    form.miConnectClick();  // closes first, so it always reopens and logs again
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(LogCount("Łączenie z KVO"), 2);
    EXPECT_EQ(LogCount("Połączono"), 2);
    // Both connects together loaded the file once; the second found it already held.
    EXPECT_EQ(LogCount("Ładowanie nastaw z pliku " + Kvo().FileName() + ":"), 1);
}

// The settings read, in process and over a pseudo-terminal.
class ReadRoad : public LinkRoad {};
// Each ReadRoad case runs once for each link kind; RoadLinkName names the instances.
INSTANTIATE_TEST_SUITE_P(Links, ReadRoad, testing::Values(RoadLink::InProcess, RoadLink::Pty), RoadLinkName);

TEST_P(ReadRoad, ReadsSettingsOfVersion3WithPort2)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    // 901 and 906 both hold 25 yet show as "250" and "25" below, so the shown text depends on the
    // cell and not only on the raw word.
    sim.Set(901, 25);
    sim.Set(906, 25);
    sim.Set(807, 0x2000);
    sim.Set(1285, 6);
    sim.Set(1286, 2);
    sim.Set(1294, 0);
    TForm1& form = Show();
    ASSERT_TRUE(Kvo().Connected);
    sim.ClearLog();
    form.N1Click();
    // Two reads of 120 words from 801, then one word each from 1285, 1286 and 1294 for port 2.
    EXPECT_EQ(Traffic(), (Requests{"3 801 120", "3 801 120", "3 1285 1", "3 1286 1", "3 1294 1"}));
    EXPECT_EQ(form.GridCell(1, 1), "250");
    EXPECT_EQ(form.GridCell(1, 6), "25");
    EXPECT_TRUE(form.ControlChecked("CheckBox910"));
    EXPECT_EQ(form.ControlText("Port2_bps"), "19200");
    // 1285 = 6 shows as "19200" and is kept as BaudCode 6; 1286 = 2 shows as "Parzysta"; 1294 = 0
    // shows as address "1".
    EXPECT_EQ(form.ControlText("Port2_par"), "Parzysta");
    EXPECT_EQ(form.ControlText("Port2_adr"), "1");
    EXPECT_EQ(Kvo().Port2Conf.BaudCode, 6);
    EXPECT_EQ(form.StatusText(1), "Odczytano nastawy");
    EXPECT_EQ(LogCount("Odczyt nastaw: OK"), 1);
    // A full read moves to the tsPrgDzialania tab.
    EXPECT_EQ(form.PageControl().currentWidget(), form.Control("tsPrgDzialania"));
    EXPECT_EQ(form.LampColor(), 0x008000u);
}

TEST_F(Road, ReadsSettingsOfVersion2WithoutPort2)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(2));
    TForm1& form = Show();
    // Given a value so the case can see a version 2 read clear it.
    form.SetControlText("Port2_adr", "9");
    sim.ClearLog();
    form.N1Click();
    // Version 2 reads no port 2 words.
    EXPECT_EQ(Traffic(), (Requests{"3 801 120", "3 801 120"}));
    EXPECT_EQ(form.ControlText("Port2_adr"), "");
    EXPECT_EQ(form.StatusText(1), "Odczytano nastawy");
}

// A port 2 register that does not answer: the block read shows, port 2 keeps what it showed.
TEST_P(ReadRoad, FailedPort2ReadShowsOnlyWhatWasRead)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    TForm1& form = Show();
    ASSERT_TRUE(Kvo().Connected);
    sim.Set(901, 25);
    sim.Set(1285, 6);
    sim.Set(1294, 9);
    // The port 2 fields get values the simulator does not hold, so keeping them proves nothing was
    // taken from the failed read.
    form.SetControlText("Port2_bps", "9600");
    form.SetControlText("Port2_par", "Brak");
    form.SetControlText("Port2_adr", "3");
    // 1286 goes silent; 1294 is not read after it.
    sim.AddFault({3, 1286, SimFault::Silence});
    sim.ClearLog();
    const std::string err = "Nieudana próba odczytu paremetrów portu szeregowego 2 (Parzystość)\r\n"
                            "Odczytano czasy działania i programowanie działania; parametrów portu "
                            "szeregowego 2 nie odczytano: zakładka \"Porty KVO\" pokazuje wartości "
                            "sprzed odczytu";
    // The same text comes twice, first in a box without a title, then under "Błąd odczytu z KVO";
    // both are queued in that order.
    dialogs.ExpectMessage("", TMsgResult::Ok, err);
    dialogs.ExpectMessage("Błąd odczytu z KVO", TMsgResult::Ok, err);
    form.N1Click();
    // The failed 1286 read is sent twice, and the read stops there.
    EXPECT_EQ(Traffic(), (Requests{"3 801 120", "3 801 120", "3 1285 1", "3 1286 1", "3 1286 1"}));
    EXPECT_EQ(form.GridCell(1, 1), "250");
    EXPECT_EQ(form.ControlText("Port2_bps"), "9600");
    EXPECT_EQ(form.ControlText("Port2_par"), "Brak");
    EXPECT_EQ(form.ControlText("Port2_adr"), "3");
    EXPECT_EQ(form.StatusText(1), "Odczytano nastawy bez portu 2");
    // A port 2 failure is not logged as a failed settings read; it gives one beep and the link
    // stays up.
    EXPECT_EQ(LogCount("Błąd, nastaw nie odczytano"), 0);
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(Kvo().Connected);
}

TEST_F(Road, ClockPollShowsPlaceholdersOnAFailedRead)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    TForm1& form = Show();
    // The clock is read by the tick on the monitor tab.
    SelectTab("tsMonitor");
    form.Timer1Timer();
    EXPECT_EQ(form.ControlText("Edit9"), "26-12-06");
    EXPECT_EQ(form.ControlText("Edit10"), "12:00:00");
    EXPECT_EQ(form.LampColor(), 0x008000u);

    // A bad CRC on 1300 leaves the link up but fills the controller's date and time with "#"; the
    // PC's fields keep their values and the lamp turns gray.
    sim.AddFault({3, 1300, SimFault::BadCrc});
    form.Timer1Timer();
    EXPECT_EQ(form.ControlText("Edit9"), "##-##-##");
    EXPECT_EQ(form.ControlText("Edit10"), "##:##:##");
    EXPECT_FALSE(form.ControlText("edPcDate").empty());
    EXPECT_FALSE(form.ControlText("edPcTime").empty());
    EXPECT_TRUE(Kvo().Connected);
    EXPECT_TRUE(form.LampShown());
    EXPECT_EQ(form.LampColor(), 0x808080u);

    SelectTab("tsKVO");
    form.Timer1Timer();
    // On tsKVO the tick hides the lamp.
    EXPECT_FALSE(form.LampShown());
}

TEST_F(Road, OpensASettingsFileFromTheMenu)
{
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Nie znaleziono pliku nastaw dla numeru 1");
    TForm1& form = Show();
    // Written after Show, so the start found no file and the menu loads this one.
    const std::string path = WriteSettings("KVO012.txt", GoldenSettingsFile());
    // The dialog returns the .dat name, yet the .txt written above is the file loaded, as the
    // title shows.
    dialogs.ExpectOpen((root / "program" / "KVO012.dat").string());
    form.miNastawyOpenClick();
    EXPECT_TRUE(Kvo().IsLoaded());
    EXPECT_EQ(form.windowTitle().toStdString(), path);
    EXPECT_EQ(form.ControlText("CheckBox801"), "Załącz SZR");
    EXPECT_TRUE(form.ControlChecked("CheckBox801"));
    EXPECT_FALSE(form.ControlVisible("CheckBox803"));
    EXPECT_EQ(form.GridCell(0, 1), "nst_trSZR");
    // Cell (0, 0) stays empty while (0, 1) holds the setting's name.
    EXPECT_EQ(form.GridCell(0, 0), "");
    EXPECT_EQ(form.ControlText("btnApImpStart"), "AP1 start,AP2 start");
    EXPECT_EQ(form.ControlText("zdLabel1"), "Wyłącznik Q1 zał");
    EXPECT_EQ(form.ControlText("Port2_par"), "Nieparzysta");
    EXPECT_TRUE(form.ControlVisible("tsTEST"));
    EXPECT_TRUE(form.ControlVisible("pnlComment"));
    // The comment arrives with "\n" line breaks and its empty line kept.
    EXPECT_EQ(form.ControlText("memoComment"), "Stacja Łęczyca, pole 3;\n\ndruga linia");

    // A file that cannot be read leaves the one loaded before.
    dialogs.ExpectOpen((root / "program" / "brak.txt").string());
    // The text of this box is not checked.
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok);
    form.miNastawyOpenClick();
    EXPECT_TRUE(Kvo().IsLoaded());
    EXPECT_EQ(Kvo().FileName(), path);
    EXPECT_EQ(form.ControlText("CheckBox801"), "Załącz SZR");
}

TEST_F(Road, StartUpWithoutAPortShowsTheFailure)
{
    // Kvo.ini names a port that will not open, so the connect at start fails.
    WriteIni(refused);
    dialogs.ExpectMessage("", TMsgResult::Ok, "Nieudana próba otwarcia portu szeregowego");
    TForm1& form = Show();
    EXPECT_FALSE(Kvo().Connected);
    // At start the status says "Brak połączenia", not the "Nie połączony" shown after a lost link.
    EXPECT_EQ(form.StatusText(0), "Brak połączenia");
    EXPECT_FALSE(form.Timer1().isActive());
}

// The first start without Kvo.ini tries COM1: behind the box of its failure the window already
// shows only what it shows without a controller, and stays so after OK.
TEST_F(Road, TheFirstStartShowsTheWindowWithoutAControllerBehindItsBox)
{
    const struct {
        const char* name;
        bool opens;  // the port opens and nothing answers
        const char* box;
    } cases[] = {
        {"port refused", false, "Nieudana próba otwarcia portu szeregowego"},
        {"nothing answers", true, "Przekroczony czas oczekiwania (TimeOut)"},
    };
    const std::vector<std::string> names = {
        ctl::tsKVO,    ctl::tsCzasy,    ctl::tsPrgDzialania, ctl::TsPorty,       ctl::tsZdarzenia,
        ctl::TabSheet5, ctl::tsMonitor, ctl::tsBiezace,      ctl::tsSterowanie,  ctl::tsHasla,
        ctl::tsABOUT,  ctl::tsTEST,     ctl::miNastawy,      ctl::miKomunikacja, ctl::miZdarzenia,
        ctl::miComment};
    const std::vector<std::string> shown = {ctl::tsKVO, ctl::TabSheet5, ctl::tsABOUT, ctl::miNastawy,
                                            ctl::miKomunikacja, ctl::miZdarzenia};
    auto visible = [this, &names] {
        std::vector<std::string> seen;
        for (const std::string& name : names)
            if (Form().ControlVisible(name))
                seen.push_back(name);
        return seen;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new window and removes Kvo.ini, so the port tried is the default
        // COM1.
        app.reset();
        std::filesystem::remove(root / "config" / "Kvo.ini");
        // To make the port fail, COM1 itself becomes the refused name; otherwise another name is
        // refused, COM1 opens and the silent 801 read gives the timeout.
        refused = c.opens ? "/dev/refused" : "COM1";
        sim.ClearFaults();
        if (c.opens)
            sim.AddFault({3, 801, SimFault::Silence});
        std::vector<std::string> behindTheBox;
        // The callback runs while the box is up and records what the window already shows behind
        // it.
        dialogs.ExpectMessage("", TMsgResult::Ok, c.box, [&] { behindTheBox = visible(); });
        TForm1& form = Show();
        EXPECT_EQ(form.ControlText(ctl::PortPC_COM), "COM1");
        EXPECT_FALSE(Kvo().Connected);
        // Of the sixteen names only these six are visible, both while the box is up and after OK.
        EXPECT_EQ(behindTheBox, shown);
        EXPECT_EQ(visible(), shown);
        EXPECT_EQ(form.PageControl().currentWidget(), form.Control(ctl::tsKVO));
    }
}

TEST_F(Road, ReadsThePasswordWords)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    Show();
    // Registers 879 and 880 supply the words returned as the administrator's and the operator's
    // password.
    sim.Set(879, 4321);
    sim.Set(880, 17);
    EXPECT_TRUE(Kvo().ReadPasswords());
    EXPECT_TRUE(Kvo().PasswordsRead);
    EXPECT_EQ(Kvo().GetAdminPassword(), 4321);
    EXPECT_EQ(Kvo().GetOperatorPassword(), 17);
    // A failed read clears PasswordsRead but keeps the words read before, so 4321 is still
    // returned.
    sim.AddFault({3, 879, SimFault::Exception});
    EXPECT_FALSE(Kvo().ReadPasswords());
    EXPECT_FALSE(Kvo().PasswordsRead);
    EXPECT_EQ(Kvo().GetAdminPassword(), 4321);
}

TEST_F(Road, MonitorContentAndTheConnectedBoxFollowTheConnectionHoweverItWasMade)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    // The ini names a refusing port, so the program starts without a link.
    WriteIni(refused);
    dialogs.ExpectMessage("", TMsgResult::Ok, "Nieudana próba otwarcia portu szeregowego");
    TForm1& form = Show();
    // The tab's content and the box "Połączony" of the PC's port show the connection.
    const auto shown = [&form](bool connected) {
        EXPECT_EQ(form.ControlVisible("pnlMonitor"), connected);
        EXPECT_EQ(form.ControlChecked("CheckBox_1"), connected);
    };
    ASSERT_FALSE(Kvo().Connected);
    shown(false);

    // "Połącz" after the start: the file is loaded during the connect.
    form.SetControlText("PortPC_COM", "/dev/sim0");
    // The new port connects and the file is loaded during this connect, not at start.
    form.miConnectClick();
    ASSERT_TRUE(Kvo().Connected);
    ASSERT_TRUE(Kvo().IsLoaded());
    shown(true);

    sim.AddFault({3, 801, SimFault::Silence});
    dialogs.ExpectMessage("Błąd odczytu z KVO", TMsgResult::Ok);
    // A silent read drops the link, and the monitor's panel and the box go with it.
    form.N1Click();
    ASSERT_FALSE(Kvo().Connected);
    shown(false);

    // A reconnect by a read, and the file already held.
    sim.ClearFaults();
    // With the faults gone, a read reconnects on its own and uses the file already held.
    form.N1Click();
    ASSERT_TRUE(Kvo().Connected);
    shown(true);

    // Rozłącz and Połącz from the menu move both the same way.
    form.DisconnectClick();
    shown(false);
    form.miConnectClick();
    shown(true);
}
