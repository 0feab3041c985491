// The printouts: their lines against golden text, and printing through the real main window.
#include <QAction>
#include <QListWidget>
#include <QTextEdit>

#include "model/ControlNames.h"
#include "app/Printouts.h"
#include "tests/model/ModelFixture.h"
#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"

namespace {

// Every printout line starts with a three-space margin, and the rule is that margin plus 74
// dashes.
const std::string kRule = "   " + std::string(74, '-');

}  // namespace

using PrintoutLines = ModelFixture<>;

TEST_F(PrintoutLines, SettingsOfEverySectionInTheirColumns)
{
    // The serial number is zero padded to three digits: 7 prints as "007", while 1234 in the next
    // case prints whole.
    kvo.SerialNumber = 7;
    kvo.SectionsInFile[secNastawy] = kvo.SectionsInFile[secZezwolenia] = true;
    kvo.SectionsInFile[secPorty] = kvo.SectionsInFile[secZdarzenia] = true;
    kvo.Version = 3;
    // Grid row 0 supplies the column headings for the heading line of the section.
    view.grid[0] = {"Nastawa", "Wartość", "Jednostka"};
    view.grid[1] = {"nst_trSZR", "250", "ms"};
    view.grid[12] = {"bardzo długa nazwa czasu", "12345678901", "sekundy10"};
    // All permission boxes are hidden, so only the two shown below print.
    for (int number = 801; number <= 910; ++number)
        view[ctl::PermissionBox(number)].visible = false;
    for (auto [box, caption, checked] : {std::tuple{"CheckBox805", "nast_SZR5", true},
                                         {"CheckBox910", "Bardzo długa nazwa bloku", false}}) {
        view[box].text = caption;
        view[box].visible = true;
        view[box].checked = checked;
    }
    for (int port = 1; port <= 2; ++port) {
        view[ctl::PortRateLabel(port)].text = "Bity na sekundę";
        view[ctl::PortParityLabel(port)].text = "Parzystość";
        view[ctl::PortAddressLabel(port)].text = "Adres urządzenia";
        view[ctl::PortRate(port)].text = port == 1 ? "19200" : "4800";
        view[ctl::PortParity(port)].text = "Brak";
        view[ctl::PortAddress(port)].text = std::to_string(port);
    }
    view["Port1GroupBox"].text = "Port szeregowy 1 (RS-232)";
    view["Port2GroupBox"].text = "Port szeregowy 2 (RS-485)";

    TPrintLines lines;
    std::string errors;
    EXPECT_TRUE(SettingsPrintout(kvo, view, lines, errors));
    EXPECT_EQ(errors, "");
    // After the margin, a grid row prints a 2-wide number, the name right-aligned in 20, the value
    // in 10 and the unit in 9. An empty row is its number followed by 39 spaces.
    const std::string empty = std::string(39, ' ');
    TPrintLines expected = {
        "   ",
        "   KVO  nr fabr 007",
        "   ",
        kRule,
        "   Nastawy:",
        "                  Nastawa   WartośćJednostka",
        "    1           nst_trSZR       250       ms",
    };
    // Rows 1 to 20 all print, even empty ones. Row 12's fields exceed their widths and run
    // together without truncation.
    for (int row = 2; row <= 20; ++row)
        expected.push_back(row == 12 ? "   12bardzo długa nazwa czasu12345678901sekundy10"
                                     : "   " + std::string(row < 10 ? " " : "") + std::to_string(row) + empty);
    // Each visible permission prints its number, a space, its caption right-aligned in 20, two
    // spaces, then 1 or 0 for checked.
    const TPrintLines rest = {
        kRule,
        "   Zezwolenia:",
        "   805            nast_SZR5  1",
        "   910 Bardzo długa nazwa bloku  0",
        kRule,
        "   Porty:",
        "   Port szeregowy 1 (RS-232)",
        "             Bity na sekundę                19200",
        "                  Parzystość                 Brak",
        "            Adres urządzenia                    1",
        "   ",
        "   Port szeregowy 2 (RS-485)",
        "             Bity na sekundę                 4800",
        "                  Parzystość                 Brak",
        "            Adres urządzenia                    2",
        kRule,
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(lines, expected);
}

TEST_F(PrintoutLines, OnlyTheHeaderWithoutPrintedSectionsAndPortOneBelowVersionThree)
{
    kvo.SerialNumber = 1234;
    // With only Zdarzenia in the file, the printout is just the header and rule, since events are
    // not part of it.
    kvo.SectionsInFile[secZdarzenia] = true;
    TPrintLines lines;
    std::string errors;
    EXPECT_TRUE(SettingsPrintout(kvo, view, lines, errors));
    EXPECT_EQ(lines, (TPrintLines{"   ", "   KVO  nr fabr 1234", "   ", kRule}));

    // Version 2 prints port 1 only, in 7 lines. Version 4 prints both ports, in 11 lines.
    for (std::uint8_t version : {2, 4}) {
        lines.clear();
        std::string err;
        EXPECT_TRUE(PrintSettingsPorts(lines, view, version, err));
        EXPECT_EQ(lines.size(), version == 4 ? 11u : 7u) << int(version);
    }
}

TEST(EventListPrintout, TwoEmptyLinesThenTheReport)
{
    // The report follows two margin-only lines, and an empty report line becomes the bare margin.
    EXPECT_EQ(EventListPrintout({"1  2026-01-01", "", "koniec"}),
              (TPrintLines{"   ", "   ", "   1  2026-01-01", "   ", "   koniec"}));
}

class PrintRoad : public Road {
protected:
    // The plain text of the document the print is made from.
    std::string RichEdit() const
    {
        return static_cast<QTextEdit*>(app->Form1().Control("RichEdit1"))->toPlainText().toStdString();
    }
    std::string Pdf(const char* name) const { return (root / name).string(); }
};

TEST_F(PrintRoad, SettingsPrintToAPdfOfTheDocument)
{
    WriteSettings("KVO001.txt", GoldenSettingsFile());
    TForm1& form = Show();
    dialogs.ExpectPrint(Pdf("nastawy.pdf"), 2);
    form.miNastawyPrintClick();
    std::string pdf;
    ASSERT_TRUE(platform::ReadWholeFile(Pdf("nastawy.pdf"), pdf));
    // The file must begin with the PDF header, and the document with the printout's header lines.
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    const std::string text = RichEdit();
    EXPECT_EQ(text.substr(0, 24), "   \n   KVO  nr fabr 001\n");
    for (const char* line : {"\n    1           nst_trSZR       250       ms\n",
                             "\n   801           Załącz SZR  1\n", "\n   Porty:\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(PrintRoad, ALongPrintoutRunsOverSeveralPages)
{
    WriteSettings("KVO001.txt", GoldenSettingsFile());
    TForm1& form = Show();
    // Showing all 110 permission boxes lengthens the printout.
    for (int number = 801; number <= 910; ++number)
        form.SetControlVisible(ctl::PermissionBox(number), true);
    dialogs.ExpectPrint(Pdf("nastawy.pdf"));
    form.miNastawyPrintClick();
    std::string pdf;
    ASSERT_TRUE(platform::ReadWholeFile(Pdf("nastawy.pdf"), pdf));
    int pages = 0;
    // Counts page objects by their "/Type /Page" entry. The newline keeps "/Type /Pages" from
    // matching.
    for (std::size_t at = pdf.find("/Type /Page\n"); at != std::string::npos;
         at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_GE(pages, 2);
}

TEST_F(PrintRoad, SettingsPrintChecksAndFailures)
{
    TForm1& form = Make();
    // With no settings loaded there is no section to print, and only an information message
    // appears.
    dialogs.ExpectMessage("Informacja", TMsgResult::Ok, "Brak sekcji do wydruku");
    form.miNastawyPrintClick();

    // Drops the application to start again with a loaded settings file.
    app.reset();
    WriteSettings("KVO001.txt", GoldenSettingsFile());
    Show();
    // "x" in a grid cell makes the settings invalid, so printing first asks whether to cancel.
    Form().SetGridCell(1, 3, "x");
    dialogs.ExpectPrint(Pdf("a.pdf"));
    // Yes cancels the print.
    dialogs.ExpectMessage("W nastawach są błędy, czy anulować wydruk ?", TMsgResult::Yes);
    Form().miNastawyPrintClick();
    dialogs.ExpectPrint(Pdf("a.pdf"));
    // No carries on, then reports the error in "Czasy działania". Neither run leaves a.pdf behind.
    dialogs.ExpectMessage("W nastawach są błędy, czy anulować wydruk ?", TMsgResult::No);
    dialogs.ExpectMessage("Błąd w nastawach \"Czasy działania\"", TMsgResult::Ok);
    Form().miNastawyPrintClick();
    EXPECT_FALSE(std::filesystem::exists(Pdf("a.pdf")));
    for (const ScriptedDialogs::Prompt& prompt : dialogs.Prompts()) {
        if (prompt.title == "W nastawach są błędy, czy anulować wydruk ?") {
            // The cancel question's body must end with its asking line on a line of its own.
            EXPECT_TRUE(prompt.text.ends_with("\r\nCzy anulować wydruk ?")) << prompt.text;
        }
    }

    Form().SetGridCell(1, 3, "30");
    // A PDF path in a missing folder makes printing fail to start, which is reported as a print
    // error.
    dialogs.ExpectPrint((root / "no such folder" / "a.pdf").string());
    dialogs.ExpectMessage("W trakcie wydruku wystąpiły błędy", TMsgResult::Ok,
                          "\r\nNie udało się rozpocząć wydruku");
    Form().miNastawyPrintClick();
    dialogs.ExpectPrint(Pdf("a.pdf"), 1, false);
    Form().miNastawyPrintClick();
}

TEST_F(PrintRoad, EventListPrintsTheReportOfTheEventFile)
{
    TForm1& form = Make();
    form.Drukuj1Click();  // no event register: nothing is asked
    const auto data = std::filesystem::path(KVO_MODEL_TEST_DATA) / "KVO012.dat";
    dialogs.ExpectOpen(data.string());
    static_cast<QAction*>(form.Control("miOpenRzFile"))->trigger();
    // Opening the event file fills the event list.
    ASSERT_TRUE(Kvo().HasEvents());
    auto* list = static_cast<QListWidget*>(form.Control("lboxZdarzenia"));
    ASSERT_GT(list->count(), 10);
    // The expected document is two margin lines, then each list item after the margin on its own
    // line.
    std::string expected = "   \n   ";
    for (int i = 0; i < list->count(); ++i)
        expected += "\n   " + list->item(i)->text().toStdString();

    // Printing the event list becomes enabled once an event file is open.
    EXPECT_TRUE(form.ControlEnabled("Drukuj1"));
    dialogs.ExpectPrint(Pdf("zdarzenia.pdf"), 3);
    static_cast<QAction*>(form.Control("Drukuj1"))->trigger();
    EXPECT_EQ(RichEdit(), expected);
    EXPECT_TRUE(std::filesystem::exists(Pdf("zdarzenia.pdf")));
}
