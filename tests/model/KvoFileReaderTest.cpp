#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "model/KvoNameTables.h"
#include "model/SettingsFileLines.h"
#include "model/nastawy.h"
#include "platform/Cp1250.h"
#include "tests/model/FakeKvoView.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/SettingsFixtures.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class KvoFileReader : public ModelFixture<> {
protected:
    std::string Write(const std::string& name, const std::string& utf8)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << platform::Utf8ToCp1250(utf8);
        return path.string();
    }
    bool Load(const std::string& path)
    {
        err = "stale";
        return kvo.LoadFromFile(path, err);
    }

    TempDir temp;
    const fs::path dir = temp.Path();
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST_F(KvoFileReader, GoldenFileFillsModelAndWindow)
{
    const std::string path = Write("KVO012.txt", GoldenSettingsFile());
    ASSERT_TRUE(Load(path)) << err;
    EXPECT_EQ(err, "");
    EXPECT_TRUE(kvo.IsLoaded());
    EXPECT_EQ(kvo.Version, 3);
    EXPECT_EQ(kvo.SerialNumber, 12);
    EXPECT_EQ(kvo.FileName, path);
    EXPECT_FALSE(kvo.Modified);
    EXPECT_EQ(kvo.SectionsRead, (TSectionFlags{true, true, true, true, false}));
    EXPECT_TRUE(kvo.SectionsInFile[secTest]);
    EXPECT_EQ(kvo.Comment, (std::vector<std::string>{"Stacja Łęczyca, pole 3;", "", "druga linia"}));
    EXPECT_EQ(view.caption, "KVO [" + path + "]");

    EXPECT_EQ(view.grid[0][0], "");
    EXPECT_EQ(view.grid[1][0], "nst_trSZR");
    EXPECT_EQ(view.grid[1][1], "250");
    EXPECT_EQ(view.grid[1][2], "ms");
    EXPECT_EQ(view.grid[6][0], "czas6");
    EXPECT_EQ(view.grid[6][2], "min");
    EXPECT_EQ(view.grid[20][1], "200");

    EXPECT_EQ(view["CheckBox801"].text, "Załącz SZR");
    EXPECT_TRUE(view["CheckBox801"].checked);
    EXPECT_TRUE(view["CheckBox801"].visible);
    EXPECT_FALSE(view["CheckBox802"].checked);
    EXPECT_TRUE(view["CheckBox910"].checked);
    EXPECT_FALSE(view["CheckBox803"].visible);  // not in the file
    EXPECT_EQ(view["CheckBox803"].text, "");

    EXPECT_EQ(KvoNames().StateNames[0], "Wyłącznik Q1 zał");
    EXPECT_EQ(KvoNames().StateNames[159], "Ostatni stan");
    EXPECT_EQ(KvoNames().CauseNames[0], "Zadziałanie SZR");
    EXPECT_EQ(KvoNames().CauseNames[63], "Przyczyna 64");
    EXPECT_EQ(view["zdLabel1"].text, "Wyłącznik Q1 zał");
    EXPECT_TRUE(view["zdLabel1"].visible);
    EXPECT_TRUE(view["CheckBox1"].visible);
    EXPECT_EQ(view["zdLabel2"].text, "");
    EXPECT_FALSE(view["zdLabel2"].visible);
    EXPECT_FALSE(view["CheckBox2"].visible);

    EXPECT_EQ(view["btnWimpZal1"].text, "Q1 imp zał");
    EXPECT_TRUE(view["btnWimpZal1"].visible);
    EXPECT_EQ(view["btnWimpWyl1"].text, "Q1 imp wył");
    EXPECT_EQ(view["btnApImpStart"].text, "AP1 start,AP2 start");
    EXPECT_FALSE(view["btnPPZ1"].visible);
    EXPECT_FALSE(view["btnApImpStop"].visible);

    EXPECT_EQ(view["Port1_bps"].text, "19200");
    EXPECT_EQ(view["Port1_par"].text, "Parzysta");
    EXPECT_EQ(view["Port1_adr"].text, "7");
    EXPECT_EQ(view["Port2_bps"].text, "4800");
    EXPECT_EQ(view["Port2_par"].text, "Nieparzysta");
    EXPECT_EQ(view["Port2_adr"].text, "12");

    EXPECT_EQ(view["edVer"].text, "3");
    EXPECT_EQ(view["EditNrFabr"].text, "012");
    EXPECT_EQ(view["EditRokProd"].text, "####");
    EXPECT_TRUE(view["port2_zapis_z_nastawami"].checked);
    EXPECT_TRUE(view["miOdczytRejestruZKvo"].enabled);
    EXPECT_TRUE(view["tsTEST"].visible);
    for (const char* tab : {"tsHasla", "tsBiezace", "tsSterowanie"})
        EXPECT_FALSE(view[tab].visible) << tab;
    // The state boxes take the names of their bits: named ones show, the others hide.
    EXPECT_TRUE(view["chbBiezace1"].visible);
    EXPECT_EQ(view["chbBiezace1"].text, "Wyłącznik Q1 zał");
    EXPECT_FALSE(view["chbBiezace2"].visible);
    EXPECT_FALSE(view["chbBiezace3"].visible);
    EXPECT_EQ(view.log.front(), "Ładowanie nastaw z pliku " + path + ":");
    EXPECT_EQ(view.log.back(), "odczytano nastawy z pliku: " + path);
}

TEST_F(KvoFileReader, VersionFollowsTheSections)
{
    const std::string golden = GoldenSettingsFile();
    const std::string noPorts = golden.substr(0, golden.find("Porty:"));
    EXPECT_TRUE(Load(Write("A001.txt", noPorts)));
    EXPECT_EQ(kvo.Version, 2);
    EXPECT_FALSE(view["port2_zapis_z_nastawami"].checked);
    EXPECT_TRUE(Load(Write("A002.txt", Replace(noPorts, "Zezwolenia:", "Blokady:"))));
    EXPECT_EQ(kvo.Version, 2);
    EXPECT_TRUE(view["CheckBox801"].checked);
    const std::string onlyNames = golden.substr(golden.find("Zdarzenia:"));
    EXPECT_TRUE(Load(Write("A003.txt", onlyNames)));
    EXPECT_EQ(kvo.Version, 4);
    EXPECT_TRUE(view["port2_zapis_z_nastawami"].checked);
}

TEST_F(KvoFileReader, LenientHandEditedFile)
{
    // Sections in another order, tabs and extra blanks, a header line missing in "Nastawy:",
    // a ports section ended by an empty line, old port codes, lines without numbers.
    const std::string text =
        "Porty:\r\n1 9600\r\n2 Brak\r\n3 skipped\r\n4 5\r\n7 skipped\r\n8 9\r\n\r\n21 1200\r\n"
        "Zezwolenia:\r\nnot a code line\r\n805 Jedno\r\n806  1\r\n999  x  1\r\n-------\r\n"
        "807  after rule  1\r\n"
        "Komentarz:\r\nlinia\r\n"
        "Nastawy:\r\n\r\n3\tnazwa\t\tx  y\r\n 4 bardzo_dluga_nazwa_ponad_20      40  ms\r\n"
        "25 poza  1  ms\r\nbez numeru  5  s\r\n";
    view["CheckBox805"].checked = true;
    EXPECT_TRUE(Load(Write("ręczny077.txt", text))) << err;
    EXPECT_EQ(kvo.SerialNumber, 77);
    EXPECT_EQ(kvo.Version, 0);  // no "Zdarzenia"
    EXPECT_EQ(view["Port1_bps"].text, "9600");
    EXPECT_EQ(view["Port1_par"].text, "Brak");
    EXPECT_EQ(view["Port1_adr"].text, "5");
    EXPECT_EQ(view["Port2_bps"].text, "9600");  // default: the section ended before "21"
    EXPECT_EQ(view["Port2_adr"].text, "9");
    EXPECT_EQ(view["CheckBox805"].text, "Jedno");
    EXPECT_TRUE(view["CheckBox805"].checked);  // one word keeps the check mark
    EXPECT_FALSE(view["CheckBox806"].visible);
    EXPECT_TRUE(view["CheckBox806"].checked);
    EXPECT_FALSE(view["CheckBox807"].visible);  // after the rule
    EXPECT_EQ(view.grid[3][0], "nazwa");
    EXPECT_EQ(view.grid[3][1], "x");
    EXPECT_EQ(view.grid[3][2], "y");
    EXPECT_EQ(view.grid[4][0], "bardzo_dluga_nazwa_ponad_20");
    EXPECT_EQ(view.grid[4][1], "40");
    EXPECT_EQ(view.grid[0][0], "bez numeru");  // a line without a number lands in the header row
    EXPECT_EQ(view.grid[0][1], "5");
    EXPECT_EQ(kvo.Comment, (std::vector<std::string>{"linia"}));
}

TEST_F(KvoFileReader, NamesSectionNotFoundExactlyFails)
{
    const std::string golden = GoldenSettingsFile();
    for (const char* header : {"zdarzenia:", "Zdarzenia: "}) {
        const std::string path = Write("B012.txt", Replace(golden, "Zdarzenia:", header));
        EXPECT_FALSE(Load(path));
        EXPECT_EQ(err, "błąd ");
        // The log says which section failed.
        EXPECT_EQ(view.log.back().rfind("Ładowanie nastaw z pliku " + path + ": nie odczytano sekcji Zdarzenia:", 0), 0u)
            << view.log.back();
        EXPECT_TRUE(kvo.IsLoaded());  // the file itself was read
        EXPECT_EQ(kvo.Version, 3);  // from the scan only
    }
    // A permissions header that is the last line counts as not found.
    EXPECT_FALSE(Load(Write("C012.txt", "Nastawy:\r\nZezwolenia:\r\n")));
    EXPECT_EQ(err, "błąd ");
}

// The comment is free text: a line of it that begins like a section makes no section.
TEST_F(KvoFileReader, CommentLinesMakeNoSections)
{
    const std::string comment = "Komentarz:\r\nporty: bez zmian\r\nNastawy zmienione\r\nzdarzenia: 3\r\n"
                                "Zezwolenia bez zmian\r\n";
    // The sections of a file of Version, from the first one on.
    auto sections = [](int version) {
        const std::string file = VersionSettingsFile(version);
        return file.substr(file.find(version == 4 ? "Zdarzenia:" : "Nastawy:"));
    };
    struct Case {
        std::string rest;  // what follows the comment's lines
        int version;
    };
    const Case cases[] = {
        {"-----\r\n", 0},
        {"-----\r\n" + sections(2), 2},
        {"-----\r\n" + sections(3), 3},
        {"-----\r\n" + sections(4), 4},
        // A header ends the comment and counts.
        {sections(1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        EXPECT_TRUE(Load(Write("KVO012.txt", comment + c.rest))) << err;
        EXPECT_EQ(kvo.Version, c.version);
        EXPECT_EQ(kvo.Comment.size(), 4u);
        EXPECT_EQ(kvo.SectionsInFile[secPorty], c.version >= 3);
        EXPECT_EQ(kvo.SectionsInFile[secNastawy], c.version >= 1 && c.version <= 3);
        EXPECT_EQ(kvo.SectionsInFile[secZdarzenia], c.version >= 2);
    }
}

// The year of production shown beside a file is one read from that file's controller, or none.
TEST_F(KvoFileReader, YearOfProductionOnlyFromTheFilesController)
{
    struct Case {
        const char* file;
        std::int32_t readSerial;  // of the controller last read
        std::uint16_t readYear;
        const char* shown;
    };
    const Case cases[] = {
        {"KVO012.txt", 12, 2019, "2019"},
        {"KVO012.txt", 7, 2019, "####"},
        {"KVO012.txt", 0, 0, "####"},
        {"KVOabc.txt", 0, 2019, "####"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.readSerial));
        kvo.DeviceSerialNumber = c.readSerial;
        kvo.DeviceYear = c.readYear;
        view["EditRokProd"].text = "1999";
        ASSERT_TRUE(Load(Write(c.file, GoldenSettingsFile()))) << err;
        EXPECT_EQ(view["EditRokProd"].text, c.shown);
    }
}

TEST_F(KvoFileReader, OutOfRangeCodesTouchNothing)
{
    view.grid[0][1] = "keep";
    const std::string text =
        "Nastawy:\r\nheader\r\n21 x  1  ms\r\n-3 y  2  ms\r\n99999999999 z  3  ms\r\n"
        "Zdarzenia:\r\n0\tzero\r\n161\tpoza\r\n999\tpoza\r\n1000\tpoza\r\n1065\tpoza\r\n"
        "99999999999\tpoza\r\n5\tpiąty\r\n-------\r\n";
    EXPECT_TRUE(Load(Write("E012.txt", text))) << err;
    EXPECT_EQ(view.grid[0][1], "keep");
    EXPECT_EQ(view.grid[1][0], "header");
    for (const std::string& name : KvoNames().CauseNames)
        EXPECT_EQ(name, "");
    EXPECT_EQ(KvoNames().StateNames[4], "piąty");
    int named = 0;
    for (const std::string& name : KvoNames().StateNames)
        named += !name.empty();
    EXPECT_EQ(named, 1);
}

TEST_F(KvoFileReader, UnreadableFileDoesNotReapplyThePreviousOne)
{
    ASSERT_TRUE(Load(Write("KVO012.txt", GoldenSettingsFile())));
    view["Port1_bps"].text = "changed";
    KvoNames().StateNames[0] = "changed";
    const std::string missing = (dir / "KVO013.txt").string();
    EXPECT_FALSE(Load(missing));
    EXPECT_EQ(err.rfind("błąd ", 0), 0u);
    EXPECT_GT(err.size(), 6u);  // the system's reason follows
    // The log line names the file once, then the reason.
    const std::string prefix = "Ładowanie nastaw z pliku " + missing + ": ";
    const auto line = std::find_if(view.log.begin(), view.log.end(),
                                   [&](const std::string& l) { return l.starts_with(prefix); });
    ASSERT_NE(line, view.log.end());
    EXPECT_EQ(line->find(missing), line->rfind(missing)) << *line;
    EXPECT_GT(line->size(), prefix.size()) << *line;
    EXPECT_FALSE(kvo.IsLoaded());
    EXPECT_EQ(kvo.Version, 0);
    EXPECT_TRUE(kvo.Lines.empty());
    EXPECT_EQ(kvo.SerialNumber, 13);
    EXPECT_EQ(view["Port1_bps"].text, "changed");
    EXPECT_EQ(KvoNames().StateNames[0], "changed");
    EXPECT_FALSE(view["CheckBox801"].visible);
    EXPECT_EQ(view.caption, "KVO [" + missing + "]");
}

// A NUL byte fails the load with its line; nothing of the file is applied.
TEST_F(KvoFileReader, NulByteFailsTheLoadNamingTheLine)
{
    std::string text = GoldenSettingsFile();
    text.insert(text.find("Nastawy:"), std::string(1, '\0'));
    const std::string path = Write("KVO012.txt", text);
    EXPECT_FALSE(Load(path));
    const std::string line = std::to_string(std::count(text.begin(), text.begin() + text.find('\0'), '\n') + 1);
    EXPECT_EQ(err, "błąd " + path + ": bajt 0 w linii " + line);
    EXPECT_FALSE(kvo.IsLoaded());
    EXPECT_TRUE(kvo.Comment.empty());
    EXPECT_FALSE(view["CheckBox801"].visible);
}

TEST_F(KvoFileReader, OverlongLineFailsTheLoadNamingTheLine)
{
    const std::string path = Write("KVO012.txt", "KVO 012\r\n\r\nNastawy:\r\nx\r\n 1 nst  " +
                                                     std::string(MaxSettingsLine, '1') + "  ms\r\n");
    EXPECT_FALSE(Load(path));
    EXPECT_EQ(err, "błąd " + path + ": linia 5 dłuższa niż 262144 bajtów");
    EXPECT_FALSE(kvo.IsLoaded());
    EXPECT_EQ(view.grid[1][1], "");
}

TEST_F(KvoFileReader, NameWithoutDigitsNamesNoButtons)
{
    ASSERT_TRUE(Load(Write("KVOabc.txt", GoldenSettingsFile())));
    EXPECT_EQ(kvo.SerialNumber, 0);
    EXPECT_EQ(view["EditNrFabr"].text, "000");
    EXPECT_FALSE(view["btnWimpZal1"].visible);
    EXPECT_EQ(view["btnWimpZal1"].text, "");
    EXPECT_EQ(KvoNames().StateNames[30], "Q1 imp zał");
}

TEST_F(KvoFileReader, ButtonCaptionsJoinAndNormalise)
{
    const std::string text =
        "Zdarzenia:\r\n821\tA\r\n831\tB\r\n822\tPPZw\r\n832\tPPZsb\r\n60\t\r\n62\tStop\r\n"
        "-------\r\nPorty:\r\n";
    ASSERT_TRUE(Load(Write("F012.txt", text))) << err;
    EXPECT_EQ(view["btnPPZ1"].text, "A,B");
    EXPECT_EQ(view["btnPPZ2"].text, "PPZ");
    EXPECT_EQ(view["btnApImpStop"].text, "Stop");
    EXPECT_TRUE(view["btnApImpStop"].visible);
}

TEST_F(KvoFileReader, EventsOfAnotherControllerAreDropped)
{
    kvo.SetHasEvents(true);
    kvo.EventsSerialNumber = 12;
    ASSERT_TRUE(Load(Write("KVO012.txt", GoldenSettingsFile())));
    EXPECT_EQ(view.clearEventList, 0);
    ASSERT_TRUE(Load(Write("KVO013.txt", GoldenSettingsFile())));
    EXPECT_EQ(view.clearEventList, 1);
}

// A hand edit may leave a section's header as a line of the comment. The comment runs to its
// rule and the section stands after it: the line is the comment's and the file reads whole.
TEST_F(KvoFileReader, SectionHeaderInTheCommentIsALineOfTheComment)
{
    const std::string golden = GoldenSettingsFile();
    for (const std::string header :
         {"Zezwolenia:", "Blokady:", "Zdarzenia:", "Porty:", "Nastawy:", "zdarzenia:", "Test we-wy:"}) {
        SCOPED_TRACE(header);
        KvoNames().Reset();
        const std::string text = Replace(golden, "druga linia\r\n", "druga linia\r\n" + header + "\r\nkoniec\r\n");
        ASSERT_TRUE(Load(Write("KVO012.txt", text))) << err;
        EXPECT_EQ(kvo.Comment, (std::vector<std::string>{"Stacja Łęczyca, pole 3;", "", "druga linia", header, "koniec"}));
        EXPECT_EQ(kvo.Version, 3);
        EXPECT_EQ(kvo.SectionsRead, (TSectionFlags{true, true, true, true, false}));
        EXPECT_TRUE(kvo.SectionsInFile[secTest]);
        EXPECT_EQ(view.grid[1][0], "nst_trSZR");
        EXPECT_EQ(view.grid[20][1], "200");
        EXPECT_EQ(view["CheckBox801"].text, "Załącz SZR");
        EXPECT_TRUE(view["CheckBox801"].checked);
        EXPECT_TRUE(view["CheckBox910"].checked);
        EXPECT_EQ(KvoNames().StateNames[0], "Wyłącznik Q1 zał");
        EXPECT_EQ(KvoNames().CauseNames[0], "Zadziałanie SZR");
        EXPECT_EQ(view["btnWimpZal1"].text, "Q1 imp zał");
        EXPECT_EQ(view["Port1_bps"].text, "19200");
        EXPECT_EQ(view["Port2_adr"].text, "12");
    }
}

// A header before the comment's rule that stands nowhere else may open its section in a file
// whose comment has no rule of its own: it still does. Another line ending in ':' is the comment's.
TEST_F(KvoFileReader, CommentEndsAtAHeaderThatStandsOnlyThere)
{
    struct Case {
        std::string text;
        std::vector<std::string> comment;
        const char* port1Rate;
    };
    const Case cases[] = {
        {"Komentarz:\r\nabc\r\nUwagi:\r\ndef\r\n-----\r\nPorty:\r\n11 9600\r\n", {"abc", "Uwagi:", "def"}, "9600"},
        {"Komentarz:\r\nabc\r\nPorty:\r\n11 9600\r\n-----\r\n", {"abc"}, "9600"},
        {"Komentarz:\r\nabc\r\nPorty:\r\n11 9600\r\n", {"abc"}, "9600"},
        {"Komentarz:\r\nabc\r\nPorty:\r\n-----\r\nNastawy:\r\n\r\n 1 a  1  ms\r\n", {"abc"}, "19200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Load(Write("KVO012.txt", c.text))) << err;
        EXPECT_EQ(kvo.Comment, c.comment);
        EXPECT_TRUE(kvo.SectionsRead[secPorty]);
        EXPECT_EQ(view["Port1_bps"].text, c.port1Rate);
    }
}

// Where the file does not say which of two headers opens a section, it is refused with the
// header and both its lines, and the file loaded before stays loaded as it was.
TEST_F(KvoFileReader, SectionHeaderTwiceIsRefusedNamingItsLines)
{
    const std::string golden = GoldenSettingsFile();
    const std::string goldenPath = Write("KVO012.txt", golden);
    const std::string ports = golden.substr(golden.find("Porty:"), golden.find("Test we-wy:") - golden.find("Porty:"));
    struct Case {
        std::string text;
        const char* header;
        int line;
        const char* first;
        int firstLine;
    };
    const Case cases[] = {
        // Two sections after the comment.
        {golden + "Zezwolenia:\r\n801  Inny  0\r\n0 -------\r\n", "Zezwolenia:", 58, "Zezwolenia:", 33},
        {golden + "Blokady:\r\n801  Inny  0\r\n", "Blokady:", 58, "Zezwolenia:", 33},
        // "Porty:" in the comment stands nowhere else, so the comment may end there and its
        // "Zezwolenia:" stands twice.
        {Replace(Replace(golden, ports, ""), "druga linia\r\n", "druga linia\r\nZezwolenia:\r\nPorty:\r\n"),
         "Zezwolenia:", 35, "Zezwolenia:", 8},
        // A comment without a rule.
        {"Komentarz:\r\nabc\r\nNastawy:\r\n\r\n 1 a  1  ms\r\nNastawy:\r\n\r\n 1 b  2  ms\r\n", "Nastawy:", 6,
         "Nastawy:", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KvoNames().Reset();
        ASSERT_TRUE(Load(goldenPath)) << err;
        view["Port1_bps"].text = "changed";
        const TSettingsImage image = kvo.SettingsImage;
        const std::vector<std::string> lines = kvo.Lines;
        const std::string path = Write("KVO013.txt", c.text);
        EXPECT_FALSE(Load(path));
        const std::string reason = path + ": nagłówek \"" + c.header + "\" w linii " + std::to_string(c.line) +
                                   " powtarza sekcję \"" + c.first + "\" z linii " + std::to_string(c.firstLine) +
                                   "; nie wiadomo, którą odczytać";
        EXPECT_EQ(err, "błąd " + reason);
        EXPECT_EQ(view.log.back(), "Ładowanie nastaw z pliku " + reason);
        EXPECT_EQ(kvo.FileName, goldenPath);
        EXPECT_EQ(kvo.SerialNumber, 12);
        EXPECT_EQ(view.caption, "KVO [" + goldenPath + "]");
        EXPECT_TRUE(kvo.IsLoaded());
        EXPECT_EQ(kvo.Version, 3);
        EXPECT_EQ(kvo.Lines, lines);
        EXPECT_EQ(kvo.SettingsImage, image);
        EXPECT_EQ(kvo.Comment, (std::vector<std::string>{"Stacja Łęczyca, pole 3;", "", "druga linia"}));
        EXPECT_EQ(view.grid[1][0], "nst_trSZR");
        EXPECT_TRUE(view["CheckBox801"].checked);
        EXPECT_TRUE(view["CheckBox801"].visible);
        EXPECT_EQ(KvoNames().StateNames[0], "Wyłącznik Q1 zał");
        EXPECT_EQ(view["Port1_bps"].text, "changed");
    }
}
