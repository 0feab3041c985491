#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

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

// The bytes of a UTF-8 byte order mark, as code page 1250 reads them.
const std::string kByteOrderMark = "\u010F\u00BB\u017C";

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
    EXPECT_EQ(kvo.FileName(), path);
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
        "Zdarzenia:\r\n1\tstan\r\n-------\r\n"
        "Komentarz:\r\nlinia\r\n"
        "Nastawy:\r\n\r\n3\tnazwa\t\tx  y\r\n 4 bardzo_dluga_nazwa_ponad_20      40  ms\r\n"
        "25 poza  1  ms\r\nbez numeru  5  s\r\n";
    view["CheckBox805"].checked = true;
    EXPECT_TRUE(Load(Write("ręczny077.txt", text))) << err;
    EXPECT_EQ(kvo.SerialNumber, 77);
    EXPECT_EQ(kvo.Version, 3);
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

// The sets of sections that a version has, and those that a file of one cut short keeps, load
// as today; a byte order mark that begins the file is a part of its first line.
TEST_F(KvoFileReader, FilesCutShortLoadWithTheirSections)
{
    const std::string golden = GoldenSettingsFile();
    auto upTo = [&](const char* header) { return golden.substr(0, golden.find(header)); };
    const std::string names = golden.substr(golden.find("Zdarzenia:"));
    struct Case {
        std::string text;
        int version;
        TSectionFlags read;
    };
    const Case cases[] = {
        {upTo("Nastawy:"), 0, {}},
        {upTo("Zezwolenia:"), 0, {true}},
        {upTo("Zdarzenia:"), 1, {true, true}},
        {upTo("Porty:"), 2, {true, true, true}},
        {golden, 3, {true, true, true, true}},
        {kByteOrderMark + golden, 3, {true, true, true, true}},
        {names.substr(0, names.find("Porty:")), 0, {false, false, true}},
        {names, 4, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", " << c.text.size() << " bytes");
        ASSERT_TRUE(Load(Write("KVO012.txt", c.text))) << err;
        EXPECT_EQ(kvo.Version, c.version);
        EXPECT_EQ(kvo.SectionsRead, c.read);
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
        "Zezwolenia:\r\n0 -------\r\n"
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
    // The sections that a file with ports has before them stand before the comment.
    const std::string names = "Zdarzenia:\r\n1\tstan\r\n0 -------\r\n";
    const std::string permissions = "Zezwolenia:\r\n801  a  1\r\n0 -------\r\n";
    struct Case {
        std::string text;
        std::vector<std::string> comment;
        const char* port1Rate;
    };
    const Case cases[] = {
        {names + "Komentarz:\r\nabc\r\nUwagi:\r\ndef\r\n-----\r\nPorty:\r\n11 9600\r\n", {"abc", "Uwagi:", "def"},
         "9600"},
        {names + "Komentarz:\r\nabc\r\nPorty:\r\n11 9600\r\n-----\r\n", {"abc"}, "9600"},
        {names + "Komentarz:\r\nabc\r\nPorty:\r\n11 9600\r\n", {"abc"}, "9600"},
        {permissions + names + "Komentarz:\r\nabc\r\nPorty:\r\n-----\r\nNastawy:\r\n\r\n 1 a  1  ms\r\n", {"abc"},
         "19200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Load(Write("KVO012.txt", c.text))) << err;
        EXPECT_EQ(kvo.Comment, c.comment);
        EXPECT_TRUE(kvo.SectionsRead[secPorty]);
        EXPECT_EQ(view["Port1_bps"].text, c.port1Rate);
    }
}

// After a load each state of tab "Zdarzenia" shows the name the table holds: one the file does
// not name shows none, whatever the file loaded before named it.
TEST_F(KvoFileReader, StatesTheFileDoesNotNameShowNoName)
{
    const std::string golden = GoldenSettingsFile();
    ASSERT_TRUE(Load(Write("KVO012.txt", golden))) << err;
    ASSERT_EQ(view["zdLabel160"].text, "Ostatni stan");
    ASSERT_TRUE(Load(Write("KVO013.txt", Replace(golden, "160\tOstatni stan\r\n", "")))) << err;
    EXPECT_EQ(KvoNames().StateNames[159], "");
    for (int n : {2, 3, 160}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(view["zdLabel" + std::to_string(n)].text, "");
        EXPECT_FALSE(view["zdLabel" + std::to_string(n)].visible);
        EXPECT_FALSE(view["CheckBox" + std::to_string(n)].visible);
    }
    EXPECT_EQ(view["zdLabel1"].text, "Wyłącznik Q1 zał");
    EXPECT_TRUE(view["zdLabel1"].visible);
    EXPECT_TRUE(view["CheckBox1"].visible);
}

namespace {

// What a load may change: the model's file, its lines, tables and image, and the window.
struct LoadedState {
    std::string fileName;
    std::int32_t serialNumber;
    bool loaded;
    std::uint8_t version;
    std::vector<std::string> lines;
    std::vector<std::string> comment;
    TSectionFlags inFile, read;
    TSettingsImage image;
    std::array<std::string, TKvoNameTables::StateCount> states;
    std::array<std::string, TKvoNameTables::CauseCount> causes;
    std::map<std::string, std::tuple<std::string, bool, bool, bool>> controls;
    std::array<std::array<std::string, 3>, 21> grid;
    std::string caption;
    bool operator==(const LoadedState&) const = default;
};

LoadedState StateOf(const TKvo& kvo, const FakeKvoView& view)
{
    LoadedState s{kvo.FileName(), kvo.SerialNumber, kvo.Loaded, kvo.Version, kvo.Lines, kvo.Comment,
                  kvo.SectionsInFile, kvo.SectionsRead, kvo.SettingsImage, KvoNames().StateNames,
                  KvoNames().CauseNames, {}, view.grid, view.caption};
    for (const auto& [name, c] : view.controls)
        s.controls[name] = {c.text, c.visible, c.checked, c.enabled};
    return s;
}

}  // namespace

// A file the reader cannot take whole is refused with its name, the line and why, before
// anything changes: the file loaded before stays loaded as it was (so a save writes that one),
// and a model that held none holds none.
TEST_F(KvoFileReader, RefusedFileLeavesTheFileLoadedBefore)
{
    const std::string golden = GoldenSettingsFile();
    const std::string goldenPath = Write("KVO012.txt", golden);
    auto part = [&](const char* from, const char* to) {
        return golden.substr(golden.find(from), golden.find(to) - golden.find(from));
    };
    const std::string ports = part("Porty:", "Test we-wy:");
    const std::string permissions = part("Zezwolenia:", "Zdarzenia:");
    const std::string withNul = Replace(golden, "Nastawy:", std::string("Nast\0awy:", 9));
    const std::string notAHeader = " nie jest odczytana jako nagłówek sekcji (nagłówek sekcji stoi sam w swojej linii, "
                                   "dokładnie ";
    auto twice = [](const char* header, int line, const char* first, int firstLine) {
        return std::string(": nagłówek \"") + header + "\" w linii " + std::to_string(line) + " powtarza sekcję \"" +
               first + "\" z linii " + std::to_string(firstLine) + "; nie wiadomo, którą odczytać";
    };
    auto noSection = [](const char* present, int line, const char* missing) {
        return std::string(": linia ") + std::to_string(line) + " zaczyna sekcję \"" + present + "\", ale brak sekcji \"" +
               missing + "\", która ją poprzedza; żadna wersja nie ma takiego zestawu sekcji";
    };
    struct Case {
        std::string text;    // empty: no such file
        std::string reason;  // after the file's name; empty: the system's
    };
    const Case cases[] = {
        // A section's header twice after the comment.
        {golden + "Zezwolenia:\r\n801  Inny  0\r\n0 -------\r\n", twice("Zezwolenia:", 58, "Zezwolenia:", 33)},
        {golden + "Blokady:\r\n801  Inny  0\r\n", twice("Blokady:", 58, "Zezwolenia:", 33)},
        // "Porty:" in the comment stands nowhere else, so the comment may end there and its
        // "Zezwolenia:" stands twice.
        {Replace(Replace(golden, ports, ""), "druga linia\r\n", "druga linia\r\nZezwolenia:\r\nPorty:\r\n"),
         twice("Zezwolenia:", 35, "Zezwolenia:", 8)},
        // A comment without a rule.
        {"Komentarz:\r\nabc\r\nNastawy:\r\n\r\n 1 a  1  ms\r\nNastawy:\r\n\r\n 1 b  2  ms\r\n",
         twice("Nastawy:", 6, "Nastawy:", 3)},
        // The names in other letters: the buttons would take one section, the names the other.
        {Replace(golden, "Zdarzenia:", "ZDARZENIA:\r\n31\tInny\r\n0 -------\r\nZdarzenia:"),
         twice("Zdarzenia:", 41, "ZDARZENIA:", 38)},
        {golden + "zdarzenia:\r\n31\tInny\r\n", twice("zdarzenia:", 58, "Zdarzenia:", 38)},
        // A header the version scan sees that is not the header alone.
        {Replace(golden, "Zezwolenia:", "Zezwolenia :"), ": linia 33" + notAHeader + "\"Zezwolenia:\")"},
        {Replace(golden, "Zezwolenia:", "blokady:"), ": linia 33" + notAHeader + "\"Blokady:\")"},
        {Replace(golden, "Zezwolenia:", "\x01Zezwolenia:"), ": linia 33" + notAHeader + "\"Zezwolenia:\")"},
        {Replace(golden, "Zdarzenia:", "zdarzenia:"), ": linia 38" + notAHeader + "\"Zdarzenia:\")"},
        {Replace(golden, "Zdarzenia:", "Zdarzenia: "), ": linia 38" + notAHeader + "\"Zdarzenia:\")"},
        {Replace(golden, "Nastawy:", "Nastawy :"), ": linia 10" + notAHeader + "\"Nastawy:\")"},
        {Replace(golden, "Porty:", " Porty:"), ": linia 49" + notAHeader + "\"Porty:\")"},
        // The names in other letters are named where they stand, not where a line first begins
        // like them.
        {Replace(Replace(golden, "Zdarzenia:", "ZDARZENIA:"), "KVO 012\r\n\r\n", "KVO 012\r\nzdarzenia niżej\r\n"),
         ": linia 38" + notAHeader + "\"Zdarzenia:\")"},
        // A set of sections that no version has: the first one missing before one present.
        {Replace(golden, "Zdarzenia:", "Zdarze\u00A0nia:"), noSection("Porty:", 49, "Zdarzenia:")},
        {Replace(golden, "Nastawy:", kByteOrderMark + "Nastawy:"), noSection("Zezwolenia:", 33, "Nastawy:")},
        {Replace(golden, permissions, ""), noSection("Zdarzenia:", 33, "Zezwolenia:")},
        {Replace(Replace(golden, permissions, ""), ports, ""), noSection("Zdarzenia:", 33, "Zezwolenia:")},
        {"Nastawy:\r\n\r\nPorty:\r\n11 9600\r\n", noSection("Porty:", 3, "Zezwolenia:")},
        {"Blokady:\r\n801  a  1\r\n", noSection("Blokady:", 1, "Nastawy:")},
        {"Porty:\r\n11 9600\r\n", noSection("Porty:", 1, "Zdarzenia:")},
        // A header that is the last line starts no section.
        {golden.substr(0, golden.find("Zdarzenia:")) + "Zdarzenia:\r\n",
         ": nagłówek \"Zdarzenia:\" w linii 38 kończy plik; sekcja nie ma ani jednej linii"},
        {"Nastawy:\r\nZezwolenia:\r\n", ": nagłówek \"Zezwolenia:\" w linii 2 kończy plik; sekcja nie ma ani jednej linii"},
        // Bytes no settings file holds.
        {withNul, ": bajt 0 w linii 10"},
        {Replace(golden, "druga linia", std::string(MaxSettingsLine + 1, 'x')), ": linia 7 dłuższa niż 262144 bajtów"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string path = (dir / "KVO013.txt").string();
        fs::remove(path);
        if (!c.text.empty())
            std::ofstream(path, std::ios::binary) << platform::Utf8ToCp1250(c.text);
        auto refused = [&](TKvo& model) {
            err = "stale";
            EXPECT_FALSE(model.LoadFromFile(path, err));
            if (c.reason.empty()) {
                EXPECT_EQ(err.rfind("błąd " + path + ": ", 0), 0u) << err;
                EXPECT_GT(err.size(), ("błąd " + path + ": ").size()) << err;
                EXPECT_EQ(err.find(path), err.rfind(path)) << err;  // named once
            } else {
                EXPECT_EQ(err, "błąd " + path + c.reason);
            }
            const std::string reason = err.substr(std::min(err.size(), std::string("błąd ").size()));
            EXPECT_EQ(view.log.back(), "Ładowanie nastaw z pliku " + reason);
        };
        {
            SCOPED_TRACE("no file loaded before");
            KvoNames().Reset();
            TKvo fresh{view, NewLink()};
            refused(fresh);
            EXPECT_FALSE(fresh.IsLoaded());
            EXPECT_EQ(fresh.FileName(), "");
        }
        KvoNames().Reset();
        ASSERT_TRUE(Load(goldenPath)) << err;
        view["Port1_bps"].text = "changed";
        const LoadedState before = StateOf(kvo, view);
        refused(kvo);
        EXPECT_TRUE(StateOf(kvo, view) == before);
        EXPECT_EQ(kvo.FileName(), goldenPath);
        EXPECT_TRUE(kvo.IsLoaded());
    }
}

// The bounds count the file's own bytes, one a character, and its lines as they are split,
// whatever ends them; a refusal names the line so counted.
TEST_F(KvoFileReader, BoundsCountTheFilesBytesAndLinesAsSplit)
{
    const std::string golden = platform::Utf8ToCp1250(GoldenSettingsFile());
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = golden.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(golden.substr(start, end - start));
    ASSERT_EQ(lines[9], "Nastawy:");
    const std::string path = (dir / "KVO012.txt").string();
    auto write = [&](const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; };

    struct Ends {
        const char* what;
        std::vector<std::string> ends;  // taken in turn
    };
    const Ends ends[] = {{"LF", {"\n"}}, {"CR LF", {"\r\n"}}, {"CR", {"\r"}}, {"mixed", {"\n", "\r", "\r\n"}}};
    for (const Ends& e : ends) {
        SCOPED_TRACE(e.what);
        auto file = [&](std::size_t at, const std::string& line) {
            std::string bytes;
            for (std::size_t i = 0; i < lines.size(); ++i)
                bytes += (i == at ? line : lines[i]) + e.ends[i % e.ends.size()];
            return bytes;
        };
        write(file(9, std::string("\0Nastawy:", 9)));
        EXPECT_FALSE(Load(path));
        EXPECT_EQ(err, "błąd " + path + ": bajt 0 w linii 10");
        write(file(9, std::string("Nast\0awy:", 9)));
        EXPECT_FALSE(Load(path));
        EXPECT_EQ(err, "błąd " + path + ": bajt 0 w linii 10");
        write(file(6, std::string(MaxSettingsLine + 1, 'x')));
        EXPECT_FALSE(Load(path));
        EXPECT_EQ(err, "błąd " + path + ": linia 7 dłuższa niż " + std::to_string(MaxSettingsLine) + " bajtów");
        write(file(6, std::string(MaxSettingsLine, 'x')));
        EXPECT_TRUE(Load(path)) << err;
        // As many lines as the bound allows, the last with its break and without, and one more.
        std::string full = file(lines.size(), "");
        for (std::size_t i = lines.size(); i < MaxSettingsLines; ++i)
            full += "x" + e.ends[i % e.ends.size()];
        write(full);
        EXPECT_TRUE(Load(path)) << err;
        write(full.substr(0, full.size() - e.ends[(MaxSettingsLines - 1) % e.ends.size()].size()));
        EXPECT_TRUE(Load(path)) << err;
        write(full + "x");
        EXPECT_FALSE(Load(path));
        EXPECT_EQ(err, "błąd " + path + ": więcej niż " + std::to_string(MaxSettingsLines) + " linii");
    }

    // A line of characters of two UTF-8 bytes each, at the bound.
    write(Replace(golden, "druga linia", std::string(MaxSettingsLine, '\xB9')));
    ASSERT_TRUE(Load(path)) << err;
    ASSERT_EQ(kvo.Comment.size(), 3u);
    EXPECT_TRUE(kvo.Comment[2] == platform::Cp1250ToUtf8(std::string(MaxSettingsLine, '\xB9')));

    // A file at its bound, its comment filled with lines, and one byte more.
    std::string filler;
    while (golden.size() + filler.size() + MaxSettingsLine + 2 < MaxSettingsFile)
        filler += std::string(MaxSettingsLine, 'x') + "\r\n";
    filler += std::string(MaxSettingsFile - golden.size() - filler.size() - 2, 'x') + "\r\n";
    const std::string full = Replace(golden, "druga linia\r\n", "druga linia\r\n" + filler);
    ASSERT_EQ(full.size(), MaxSettingsFile);
    write(full);
    EXPECT_TRUE(Load(path)) << err;
    write(full + "x");
    EXPECT_FALSE(Load(path));
    EXPECT_EQ(err, "błąd " + path + ": nie można odczytać: więcej niż " + std::to_string(MaxSettingsFile) + " bajtów");
}
