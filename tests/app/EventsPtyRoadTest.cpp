// The event register through the real main window over a pseudo-terminal: read from the
// controller, saved, opened again; an event file that does not load.
#include <QAction>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <map>

#include "tests/support/FileBytes.h"

#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"

namespace {

std::vector<std::string> ListLines(TForm1& form)
{
    // The static cast assumes lboxZdarzenia is a list widget.
    auto* list = static_cast<QListWidget*>(form.Control("lboxZdarzenia"));
    std::vector<std::string> lines;
    // Lines are taken in the list's order, row 0 first.
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

void Trigger(TForm1& form, const char* action)
{
    // Runs the action's handler through QAction::trigger without opening a menu; the named control
    // must be a QAction.
    static_cast<QAction*>(form.Control(action))->trigger();
}

}  // namespace

TEST_F(PtyRoad, AnEventReadFromASilentControllerSaysItFailed)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    TForm1& form = Show();
    ASSERT_TRUE(Kvo().Connected);
    // The read of 801 goes unanswered, so the event read gets no reply.
    sim.AddFault({3, 801, SimFault::Silence});
    dialogs.ExpectMessage("", TMsgResult::Ok, "Brak komunikacji z urządzeniem");
    Trigger(form, "miOdczytRejestruZKvo");
    // The failed read leaves the status " Błąd odczytu" with its leading space, holds no events
    // and ends the link.
    EXPECT_EQ(form.StatusText(1), " Błąd odczytu");
    EXPECT_FALSE(Kvo().HasEvents());
    EXPECT_FALSE(Kvo().Connected);
}

TEST_F(PtyRoad, ReadsSavesAndOpensTheEventRegister)
{
    std::string settings = VersionSettingsFile(3);
    // A replace of zero characters inserts the line "1028 Impuls zał" just before the dashed end
    // of the events section; the name "Impuls zał" expected below for cause 28 comes from it.
    settings.replace(settings.find("0        -------"), 0, "1028       Impuls zał\r\n");
    WriteSettings("KVO001.txt", settings);
    // Record 0 (26-12-12 10:11:12): cause 28 with state bit 30 ("Q1 imp zał") newly set;
    // record 1: cause 2.
    sim.SetBlock(1321, std::vector<std::uint16_t>{0x1226, 0x1012, 0x1211, 0, 0x0800, 0, 0, 0, 0x4000});
    // Only one word of record 1 is set, 1u << 1 at 1321 + 17 + 3; the rest stay as the simulator
    // holds them.
    sim.Set(1321 + 17 + 3, 1u << 1);
    TForm1& form = Show();
    ASSERT_TRUE(Kvo().Connected);

    Trigger(form, "miOdczytRejestruZKvo");
    // A successful read moves to the events tab.
    EXPECT_EQ(form.PageControl().currentWidget(), form.Control("tsZdarzenia"));
    EXPECT_EQ(form.StatusText(1), " Odczytano zdarzenia");
    EXPECT_EQ(form.ControlText("evEdit"), "28:  Impuls zał - Q1");
    const std::vector<std::string> report = ListLines(form);
    ASSERT_EQ(report.size(), 9u + 40u + 1u);
    EXPECT_EQ(report[2], "KVO nr fabr 001");
    EXPECT_EQ(report[47], "02   00-00-00   00:00:00    02:");
    // Record 0 shows as number 01, with the clock set in the block above and cause 28 named by the
    // inserted line.
    EXPECT_EQ(report[48], "01   26-12-12   10:11:12    28:Impuls zał - Q1");
    // A copy of the register as read, compared later with the one reopened from the file.
    const TEventRegister read = Kvo().Events;

    const std::filesystem::path saved = root / "program" / "rejestr.dat";
    // The dialog returns rejestr.1.txt; the file written is rejestr.dat, the name cut at its first
    // "." with ".dat".
    dialogs.ExpectSave((root / "program" / "rejestr.1.txt").string());
    Trigger(form, "miRzSaveAs");
    ASSERT_TRUE(std::filesystem::exists(saved));

    dialogs.ExpectOpen(saved.string());
    // Opening a register file ends the link and stops the poll; the title then names the file.
    Trigger(form, "miOpenRzFile");
    EXPECT_FALSE(Kvo().Connected);
    EXPECT_FALSE(form.Timer1().isActive());
    EXPECT_EQ(form.windowTitle().toStdString(), "KVO [" + saved.string() + "]");
    EXPECT_EQ(form.PageControl().currentWidget(), form.Control("tsZdarzenia"));
    EXPECT_EQ(Kvo().Events, read);
    // The same event lines; the clocks' lines of the header keep the date's separator.
    const std::vector<std::string> reopened = ListLines(form);
    ASSERT_EQ(reopened.size(), report.size());
    // Lines from index 7 on must match; the first seven hold the header with its clock lines.
    EXPECT_TRUE(std::equal(report.begin() + 7, report.end(), reopened.begin() + 7));
    EXPECT_EQ(form.ControlText("evEdit"), "28:  Impuls zał - Q1");

    // Browsing back reaches record 1; Enter on a report line shows its event.
    static_cast<QSpinBox*>(form.Control("evUpDown"))->stepUp();
    EXPECT_EQ(form.ControlText("Edit3"), "Zdarzenie 2");
    EXPECT_EQ(form.ControlText("evEdit"), "02:  ");
    auto* list = static_cast<QListWidget*>(form.Control("lboxZdarzenia"));
    // Row 48 is record 01's line; Enter on it goes to that event and hides the list.
    list->setCurrentRow(48);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(form.ControlText("Edit3"), "Zdarzenie 1");
    EXPECT_EQ(form.ControlText("evEdit"), "28:  Impuls zał - Q1");
    EXPECT_TRUE(list->isHidden());
}

TEST_F(Road, AnEventFileThatDoesNotLoadChangesNothing)
{
    const std::string settings = WriteSettings("KVO001.txt", VersionSettingsFile(3));
    // One bit in record 0 gives the register read below something to hold.
    sim.Set(1321 + 3, 1u << 4);
    TForm1& form = Show();
    ASSERT_TRUE(Kvo().IsLoaded());
    Trigger(form, "miOdczytRejestruZKvo");
    ASSERT_TRUE(Kvo().HasEvents());
    SelectTab("tsCzasy");
    form.SetGridCell(1, 1, "250");  // an edit not saved yet

    // What the window shows: every tab and menu item shown and enabled, the texts that name the
    // controller and its settings.
    auto snapshot = [&] {
        std::map<std::string, std::string> shown;
        for (const char* name :
             {"tsCzasy", "tsPrgDzialania", "TsPorty", "tsZdarzenia", "TabSheet5", "tsMonitor",
              "miKomunikacja", "miZdarzenia", "Drukuj1", "miRzSaveAs", "miNastawySave",
              "miNastawySaveAs", "miNastawyPrint", "miOdczytRejestruZKvo", "pnlMonitor"})
            shown[name] = std::to_string(form.ControlVisible(name)) + std::to_string(form.ControlEnabled(name));
        for (const char* name : {"EditNrFabr", "EditRokProd", "edVer", "Edit3", "evEdit", "Edit5", "Edit7"})
            shown[name] = form.ControlText(name);
        shown["grid"] = form.GridCell(1, 1);
        shown["title"] = form.windowTitle().toStdString();
        return shown;
    };
    const auto before = snapshot();
    const TEventRegister held = Kvo().Events;
    QWidget* const active = form.PageControl().currentWidget();

    // Another controller's file without the names' section.
    const std::filesystem::path bad = root / "program" / "r8.dat";
    // The file copies a register file's header for controller 008 and one record line, but has no
    // "Zdarzenia:" section of names.
    std::string text = std::string(25, ' ') + "KVO : Rejestracja zdarzeń\r\n" + std::string(121, '-') +
                       "\r\nKVO nr fabr 008 / 2025\r\nZdarzenia odczytano:\r\n";
    text += std::string(27, ' ') + "KVO:26-01-02  03:04:05\r\n" + std::string(27, ' ') +
            "PC:2026-01-02  03:04:06\r\n\r\nNr\r\n" + std::string(121, '-') + "\r\n";
    text += " 1 26-01-02 03:04:05      1      0      0      0      0      0      0      0      0      0"
            "      0      0      0      0\r\n" + std::string(121, '-') + "\r\n";
    // The text is converted to CP1250 before it is written.
    std::ofstream(bad, std::ios::binary) << platform::Utf8ToCp1250(text);
    dialogs.ExpectOpen(bad.string());
    dialogs.ExpectMessage("Błąd", TMsgResult::Ok, "Brak sekcji Zdarzenia: w pliku " + bad.string());
    Trigger(form, "miOpenRzFile");

    // Nothing the window showed changed, not even the unsaved grid edit or the active tab.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(form.PageControl().currentWidget(), active);
    // Only the status text reports the failure.
    EXPECT_EQ(form.StatusText(1), "Błąd odczytu");
    EXPECT_TRUE(Kvo().IsLoaded());
    EXPECT_EQ(Kvo().FileName(), settings);
    EXPECT_EQ(Kvo().SerialNumber, 1);
    EXPECT_EQ(Kvo().Events, held);
    // The held register keeps serial number 1, and the link and the poll go on.
    EXPECT_EQ(Kvo().EventsSerialNumber, 1);
    EXPECT_TRUE(Kvo().Connected);
    EXPECT_TRUE(form.Timer1().isActive());

    // The register saved next names its own controller.
    const std::filesystem::path saved = root / "program" / "rejestr.dat";
    dialogs.ExpectSave(saved.string());
    Trigger(form, "miRzSaveAs");
    // The saved header names controller 001, the register's own, and not the 008 of the rejected
    // file.
    EXPECT_NE(FileBytes(saved).find("KVO nr fabr 001 / "), std::string::npos);
}

// "Zapisz jako" of the register writes the chosen name cut at its first "." with ".dat": the
// dialog confirmed only the name it returned, so a file of the name written is asked about
// first, and a No writes nothing.
TEST_F(Road, SavingTheRegisterAsksBeforeAFileTheDialogDidNotName)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    TForm1& form = Show();
    Trigger(form, "miOdczytRejestruZKvo");
    ASSERT_TRUE(Kvo().HasEvents());
    const std::filesystem::path folder = root / "program";
    struct Case {
        const char* chosen;
        const char* written;
        const char* answer;  // to the question; empty: none asked
    };
    // The same chosen name runs twice to try both No and Yes.
    const Case cases[] = {
        {"raport.v2.dat", "raport.dat", "No"},
        {"raport.v2.dat", "raport.dat", "Yes"},
        {"raport.dat", "raport.dat", ""},  // the dialog confirmed it
        {"nowy.v2.dat", "nowy.dat", ""},   // no such file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " " + c.answer);
        const std::filesystem::path written = folder / c.written;
        // Every case starts with raport.dat holding "stary raport" and without nowy.dat, so a kept
        // file can be told from a written one.
        std::ofstream(folder / "raport.dat", std::ios::binary | std::ios::trunc) << "stary raport";
        std::filesystem::remove(folder / "nowy.dat");
        dialogs.ExpectSave((folder / c.chosen).string());
        // A question is queued only when the case expects one; the answer's first letter picks Yes
        // or No.
        if (*c.answer)
            dialogs.ExpectMessage("Uwaga", *c.answer == 'Y' ? TMsgResult::Yes : TMsgResult::No,
                                  "Plik " + written.string() + " już istnieje. Zastąpić go?");
        Trigger(form, "miRzSaveAs");
        // After No the old file is untouched and the refusal is logged with the file's name.
        if (*c.answer == 'N') {
            EXPECT_EQ(FileBytes(written), "stary raport");
            EXPECT_EQ(LogCount("Nie zapisano pliku " + written.string() + ": jego zastąpienia nie potwierdzono"), 1);
        } else {
            // Otherwise the file begins with the register header's 25 spaces and title.
            EXPECT_TRUE(FileBytes(written).starts_with(std::string(25, ' ') + "KVO : Rejestracja"));
        }
        // The name the dialog returned is never written.
        EXPECT_FALSE(std::filesystem::exists(folder / "raport.v2.dat"));
        EXPECT_FALSE(std::filesystem::exists(folder / "nowy.v2.dat"));
    }
}
