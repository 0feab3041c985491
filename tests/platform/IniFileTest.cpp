#include "platform/IniFile.h"

#include "platform/Stream.h"
#include "platform/SysUtils.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>
#include <sys/stat.h>

using namespace platform;

namespace {

const char* const kFixture =
    "; written by hand\r\n"
    "orphan line\r\n"
    "[PortPC]\r\n"
    "  COM =  COM3  \r\n"
    "Rate=19200\r\n"
    "rate=9600\r\n"
    "; a comment = kept\r\n"
    "no equals sign\r\n"
    "Empty=\r\n"
    "\r\n"
    "[ Modbus ]\r\n"
    "ADR=0x10\r\n"
    "Bad=12x\r\n"
    "Neg= -5\r\n"
    "Flag=2\r\n"
    "Real=1.5E3\r\n"
    "[portpc]\r\n"
    "COM=COM9\r\n";

class IniFileTest : public ::testing::Test {
protected:
    TempDir temp_;
    std::string dir_ = temp_.Path().string();
};

} // namespace

TEST(IniFile, ReadsWithTheMemIniRules)
{
    IniFile ini;
    ini.SetText(kFixture);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"PortPC", "COM", "COM3"},     // key and value trimmed
        {"PORTPC", "com", "COM3"},     // case ignored; the first of duplicate sections wins
        {"PortPC", "RATE", "19200"},   // the first of duplicate keys wins
        {"PortPC", "Empty", ""},       // present but empty is not the default
        {"Modbus", "ADR", "0x10"},     // section name trimmed
        {"PortPC", "Missing", "dflt"},
        {"Nowhere", "COM", "dflt"},
        {"PortPC", "no equals sign", "dflt"},
        {"PortPC", "; a comment", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "dflt"), c.value) << c.section << '/' << c.key;

    EXPECT_EQ(ini.ReadInteger("Modbus", "ADR", 1), 16);
    EXPECT_EQ(ini.ReadInteger("Modbus", "Bad", 1), 1);
    EXPECT_EQ(ini.ReadInteger("Modbus", "Neg", 1), -5);
    EXPECT_EQ(ini.ReadInteger("Modbus", "Missing", 7), 7);
    EXPECT_EQ(ini.ReadInteger("PortPC", "Empty", 3), 3);
    EXPECT_TRUE(ini.ReadBool("Modbus", "Flag", false));
    EXPECT_TRUE(ini.ReadBool("Modbus", "Bad", true));
    EXPECT_FALSE(ini.ReadBool("Modbus", "Missing", false));
    EXPECT_EQ(ini.ReadFloat("Modbus", "Real", 0), 1500.0);
    EXPECT_EQ(ini.ReadFloat("Modbus", "Bad", 2.5), 2.5);

    EXPECT_TRUE(ini.SectionExists("modbus"));
    EXPECT_FALSE(ini.SectionExists("Mod"));
    EXPECT_TRUE(ini.ValueExists("Modbus", "adr"));
    EXPECT_FALSE(ini.ValueExists("Modbus", "Real2"));
    EXPECT_EQ(ini.ReadSection("PortPC"), (std::vector<std::string>{"COM", "Rate", "rate", "Empty"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"PortPC", "Modbus", "portpc"}));
}

TEST(IniFile, TextKeepsUnknownLinesInOrder)
{
    IniFile ini;
    ini.SetText(kFixture);
    EXPECT_EQ(ini.Text(),
              "; written by hand\n"
              "orphan line\n"
              "[PortPC]\n"
              "COM=COM3\n"
              "Rate=19200\n"
              "rate=9600\n"
              "; a comment = kept\n"
              "no equals sign\n"
              "Empty=\n"
              "\n"
              "[Modbus]\n"
              "ADR=0x10\n"
              "Bad=12x\n"
              "Neg=-5\n"
              "Flag=2\n"
              "Real=1.5E3\n"
              "\n"
              "[portpc]\n"
              "COM=COM9\n"
              "\n");
    IniFile again;
    again.SetText("\xEF\xBB\xBF" + ini.Text("\r\n"));
    EXPECT_EQ(again.Text(), ini.Text());

    // A line after an empty first line that begins with a byte order mark is no section, and
    // stays none once saved without that empty line.
    ini.SetText("\r\xEF\xBB\xBF[CL]\r\nH=C\r\n");
    again.SetText(ini.Text());
    EXPECT_TRUE(again.ReadSections().empty());
    EXPECT_EQ(again.Text(), ini.Text());
}

TEST(IniFile, WritesReplaceTheFirstKeyOrAppend)
{
    IniFile ini;
    ini.SetText(kFixture);
    ini.WriteString("portpc", "RATE", "4800");
    ini.WriteInteger("Modbus", "NEW", -3);
    ini.WriteBool("Extra", "On", true);
    ini.WriteFloat("Extra", "X", 0.1);
    ini.DeleteKey("PortPC", "com");
    ini.EraseSection("Modbus");

    EXPECT_EQ(ini.ReadString("PortPC", "Rate", ""), "4800");
    EXPECT_EQ(ini.ReadString("PortPC", "COM", ""), "");  // the duplicate section stays invisible
    EXPECT_FALSE(ini.SectionExists("Modbus"));
    EXPECT_EQ(ini.Text(),
              "; written by hand\n"
              "orphan line\n"
              "[PortPC]\n"
              "RATE=4800\n"
              "rate=9600\n"
              "; a comment = kept\n"
              "no equals sign\n"
              "Empty=\n"
              "\n"
              "[portpc]\n"
              "COM=COM9\n"
              "\n"
              "[Extra]\n"
              "On=1\n"
              "X=0.1\n"
              "\n");
}

TEST_F(IniFileTest, FileIsWrittenOnlyByUpdateFile)
{
    const std::string path = dir_ + "/Kvo.ini";
    IniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(path));  // a missing file is empty contents
    EXPECT_EQ(ini.FileName(), path);
    EXPECT_TRUE(ini.ReadSections().empty());

    ini.WriteString("MODBUS", "ADR", "5");
    EXPECT_FALSE(std::filesystem::exists(path));
    std::string error;
    ASSERT_TRUE(ini.UpdateFile(&error)) << error;

    std::string text;
    ASSERT_TRUE(ReadWholeFile(path, text));
    EXPECT_EQ(text, "[MODBUS]\nADR=5\n\n");

    IniFile back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.ReadInteger("modbus", "adr", 1), 5);
}

TEST_F(IniFileTest, FailuresAreReported)
{
    IniFile ini;
    ini.SetFileName(dir_ + "/missing/Kvo.ini");
    ini.WriteString("A", "B", "C");
    std::string error;
    EXPECT_FALSE(ini.UpdateFile(&error));
    EXPECT_NE(error.find("Kvo.ini"), std::string::npos) << error;
}

// A file that is there but cannot be read loads as empty and is never saved over; a missing
// one loads as empty and may be saved.
TEST_F(IniFileTest, UnreadableFileIsToldFromAMissingOneAndNeverSavedOver)
{
    const std::string fifo = dir_ + "/fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir_ + "/folder.ini";
    std::filesystem::create_directory(folder);
    const std::string big = dir_ + "/big.ini";
    std::ofstream(big).close();
    std::filesystem::resize_file(big, DefaultReadLimit + 1);

    const struct {
        std::string path;
        IniLoadStatus status;
    } cases[] = {
        {dir_ + "/missing.ini", IniLoadStatus::Missing},
        {fifo, IniLoadStatus::Unreadable},
        {folder, IniLoadStatus::Unreadable},
        {big, IniLoadStatus::Unreadable},
    };
    for (const auto& c : cases) {
        IniFile ini;
        ini.SetText("[COM]\nPORT=COM3\n");
        const IniLoadResult result = ini.LoadFromFile(c.path);
        EXPECT_EQ(result.status, c.status) << c.path;
        EXPECT_EQ(static_cast<bool>(result), c.status != IniLoadStatus::Unreadable) << c.path;
        EXPECT_TRUE(ini.ReadSections().empty()) << c.path;
        const bool unreadable = c.status == IniLoadStatus::Unreadable;
        EXPECT_EQ(result.error.find(c.path) != std::string::npos, unreadable) << result.error;

        ini.WriteString("COM", "PORT", "COM1");
        std::string error;
        EXPECT_EQ(ini.UpdateFile(&error), !unreadable) << c.path;
        if (unreadable) {
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
            ini.SetFileName(dir_ + "/elsewhere.ini");  // another name may be saved
            EXPECT_TRUE(ini.UpdateFile(&error)) << error;
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::filesystem::file_size(big), DefaultReadLimit + 1);
}

// Duplicates stay as the first-match rules have them after edits that remove lines, and after
// enough removals that the storage is compacted.
TEST(IniFile, EditsKeepTheFirstMatchRules)
{
    IniFile ini;
    ini.SetText("[A]\nk=1\nK=2\nk=3\n[b]\nx=1\n[B]\nx=2\n[a]\nk=4\n");

    ini.DeleteKey("a", "K");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    ini.WriteString("A", "k", "5");  // replaces the line that is now first
    EXPECT_EQ(ini.ReadSection("A"), (std::vector<std::string>{"k", "k"}));
    EXPECT_EQ(ini.ReadString("A", "K", ""), "5");
    ini.DeleteKey("A", "k");
    ini.DeleteKey("A", "k");
    EXPECT_FALSE(ini.ValueExists("A", "k"));  // the duplicate section [a] stays invisible
    ini.WriteString("A", "K", "6");
    EXPECT_EQ(ini.ReadSection("A"), (std::vector<std::string>{"K"}));

    ini.EraseSection("B");  // both [b] and [B]
    EXPECT_FALSE(ini.SectionExists("b"));
    ini.WriteString("b", "y", "1");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "a", "b"}));

    for (int i = 0; i < 100; ++i) {
        ini.WriteInteger("Many", "k" + std::to_string(i), i);
        ini.WriteInteger("S" + std::to_string(i), "v", i);
    }
    for (int i = 0; i < 90; ++i) {
        ini.DeleteKey("MANY", "K" + std::to_string(i));
        ini.EraseSection("s" + std::to_string(i));
    }
    ini.WriteString("Many", "k95", "new");
    ini.WriteString("S95", "w", "new");
    const IniFile copy = ini;
    ini.EraseSection("many");
    ini.WriteString("A", "K", "7");

    std::string expected = "[A]\nK=6\n\n[a]\nk=4\n\n[b]\ny=1\n\n[Many]\n";
    for (int i = 90; i < 100; ++i)
        expected += "k" + std::to_string(i) + "=" + (i == 95 ? "new" : std::to_string(i)) + "\n";
    expected += "\n";
    for (int i = 90; i < 100; ++i)
        expected += "[S" + std::to_string(i) + "]\nv=" + std::to_string(i) + (i == 95 ? "\nw=new" : "") + "\n\n";
    EXPECT_EQ(copy.Text(), expected);
    EXPECT_EQ(copy.ReadInteger("many", "K99", 0), 99);
    EXPECT_EQ(copy.ReadInteger("s91", "V", 0), 91);
    EXPECT_FALSE(copy.SectionExists("S89"));
    EXPECT_EQ(ini.ReadString("A", "k", ""), "7");
    EXPECT_FALSE(ini.SectionExists("Many"));
}

TEST(IniFile, DuplicateKeysInSmallAndLargeSections)
{
    // Small sections are searched line by line, large ones through an index; the rules agree.
    for (int filler : {0, 40}) {
        SCOPED_TRACE(filler);
        std::string text = "[A]\n";
        for (int i = 0; i < filler; ++i)
            text += "f" + std::to_string(i) + "=" + std::to_string(i) + "\n";
        IniFile ini;
        ini.SetText(text + "k=1\nK=2\nk=3\n");
        EXPECT_EQ(ini.ReadString("a", "K", ""), "1");
        ini.DeleteKey("A", "k");
        EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
        for (int i = 0; i < filler; ++i)
            ini.DeleteKey("A", "f" + std::to_string(i));
        EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
        ini.DeleteKey("A", "K");
        ini.WriteString("A", "K", "4");
        EXPECT_EQ(ini.Text(), "[A]\nK=4\n\n");
        for (int i = 0; i < 20; ++i)
            ini.WriteInteger("A", "g" + std::to_string(i), i);
        ini.WriteString("A", "k", "5");
        EXPECT_EQ(ini.ReadSection("A").size(), 21u);
        EXPECT_EQ(ini.ReadString("A", "K", ""), "5");
        EXPECT_EQ(ini.ReadInteger("A", "G19", -1), 19);
    }
}

// Lookups go through an index, so large files keep the lookup rules at every size; their speed
// is measured in bench/IniBench.
TEST(IniFile, LargeFilesKeepTheLookupRules)
{
    constexpr int count = 50000;  // sections, and keys in one section
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "[S" + std::to_string(i) + "]\nKey=" + std::to_string(i) + "\n";
    text += "[Big]\n";
    for (int i = 0; i < count; ++i)
        text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";

    IniFile ini;
    ini.SetText(text);
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        wrong += ini.ReadInteger("s" + n, "KEY", -1) != i;
        wrong += ini.ReadInteger("big", "k" + n, -1) != i;
        ini.WriteInteger("S" + n, "Next", i + 1);
        ini.WriteInteger("Big", "K" + n, i + 1);
        wrong += !ini.SectionExists("S" + n);
    }
    for (int i = 0; i < count; i += 2) {
        ini.EraseSection("S" + std::to_string(i));
        ini.DeleteKey("Big", "K" + std::to_string(i));
    }
    const std::string saved = ini.Text();

    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(ini.ReadSections().size(), std::size_t{count / 2 + 1});
    EXPECT_EQ(ini.ReadSection("Big").size(), std::size_t{count / 2});
    EXPECT_EQ(ini.ReadInteger("Big", "K49999", 0), 50000);
    EXPECT_NE(saved.find("[S49999]\nKey=49999\nNext=50000\n"), std::string::npos);
}

// The index grows while entries before the new ones are removed (not yet compacted), kept as
// they stand or repeated: each name still finds its first live entry, and a removal still takes
// the first copy. With few copies the growth passes over the entries in order, with many over the
// slots.
TEST(IniFile, IndexGrowsPastRemovedKeptAndRepeatedEntries)
{
    for (const int copies : {3, 1000}) {
        SCOPED_TRACE(copies);
        const auto n = [](int i) { return std::to_string(i); };
        std::string text;
        for (int i = 0; i < copies; ++i)
            text += "[Dup]\nv=" + n(i) + "\n";
        for (int i = 0; i < 20; ++i)
            text += "[Gone" + n(i) + "]\nv=x\n[Kept" + n(i) + "]\nv=" + n(i) + "\n";
        text += "[A]\n; k=comment\n";
        for (int i = 0; i < 20; ++i)
            text += "gone" + n(i) + "=x\nkept" + n(i) + "=" + n(i) + "\n";
        for (int i = 0; i < copies; ++i)
            text += "k=" + n(i) + "\n";
        IniFile ini;
        ini.SetText(text);
        for (int i = 0; i < 20; ++i) {
            ini.EraseSection("GONE" + n(i));
            ini.DeleteKey("a", "GONE" + n(i));
        }
        for (int i = 0; i < 200; ++i) {
            ini.WriteInteger("New" + n(i), "v", i);
            ini.WriteInteger("A", "new" + n(i), i);
        }

        int wrong = 0;
        for (int i = 0; i < 20; ++i) {
            wrong += ini.SectionExists("gone" + n(i)) + ini.ValueExists("A", "gone" + n(i));
            wrong += ini.ReadInteger("kept" + n(i), "V", -1) != i;
            wrong += ini.ReadInteger("a", "KEPT" + n(i), -1) != i;
        }
        for (int i = 0; i < 200; ++i)
            wrong += ini.ReadInteger("NEW" + n(i), "v", -1) != i || ini.ReadInteger("a", "New" + n(i), -1) != i;
        EXPECT_EQ(wrong, 0);
        EXPECT_FALSE(ini.SectionExists(""));
        EXPECT_FALSE(ini.ValueExists("A", ""));
        EXPECT_FALSE(ini.ValueExists("A", "; k"));
        EXPECT_EQ(ini.ReadString("dup", "V", ""), "0");
        EXPECT_EQ(ini.ReadString("a", "K", ""), "0");
        ini.DeleteKey("A", "k");
        EXPECT_EQ(ini.ReadString("a", "K", ""), "1");
        ini.EraseSection("dup");
        EXPECT_FALSE(ini.SectionExists("Dup"));
        EXPECT_EQ(ini.ReadSections().size(), std::size_t{20 + 1 + 200});
        EXPECT_EQ(ini.ReadSection("A").size(), static_cast<std::size_t>(20 + copies - 1 + 200));
    }
}

namespace {

// A step table's shorthand: items separated by ',' or ' ' are kept as they stand, except that
// "n" is the copy count and "a..b" the ordinals from a to b separated by `rangeSeparator`.
std::string Expand(std::string_view shorthand, int n, char rangeSeparator)
{
    const auto number = [n](std::string_view s) { return s == "n" ? n : std::stoi(std::string(s)); };
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= shorthand.size(); ++i) {
        if (i < shorthand.size() && shorthand[i] != ',' && shorthand[i] != ' ')
            continue;
        const std::string_view item = shorthand.substr(start, i - start);
        if (const std::size_t dots = item.find(".."); dots != std::string_view::npos) {
            for (int k = number(item.substr(0, dots)), last = number(item.substr(dots + 2)); k <= last; ++k)
                out += std::to_string(k) + (k < last ? std::string(1, rangeSeparator) : "");
        } else {
            out += item == "n" ? std::to_string(n) : std::string(item);
        }
        if (i < shorthand.size())
            out += shorthand[i];
        start = i + 1;
    }
    return out;
}

// The values of the keys named `key` (any case) in every section named `section` (any case),
// in file order: a section's values joined by ',', the sections by ' ', an empty one as '-'.
std::string Copies(const IniFile& ini, std::string_view section, std::string_view key)
{
    std::string out, current;
    bool inSection = false;
    const auto flush = [&] {
        if (inSection)
            out += (out.empty() ? "" : " ") + (current.empty() ? std::string("-") : current);
        current.clear();
    };
    std::istringstream lines(ini.Text());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t eq = line.find('=');
        if (line.size() >= 2 && line.front() == '[') {
            flush();
            inSection = SameText(std::string_view(line).substr(1, line.size() - 2), section);
        } else if (inSection && eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), key)) {
            current += (current.empty() ? "" : ",") + line.substr(eq + 1);
        }
    }
    flush();
    return out;
}

enum class Op { None, DeleteKey, WriteString, EraseSection };
struct Step {
    Op op;
    const char* section;
    const char* key;
    const char* value;   // written by WriteString
    int times;           // -1: n - 3 times
    const char* read;    // what the read after the step gives ("dflt": the default)
    const char* copies;  // Copies() after the step, in Expand's shorthand
};

// Applies the steps in turn; after each, the read of (readSection, readKey) and the copies.
void RunSteps(IniFile& ini, const Step* steps, std::size_t count, int n, const char* readSection,
              const char* readKey, char rangeSeparator)
{
    for (std::size_t s = 0; s < count; ++s) {
        const Step& step = steps[s];
        SCOPED_TRACE("step " + std::to_string(s));
        for (int t = 0; t < (step.times < 0 ? n - 3 : step.times); ++t) {
            if (step.op == Op::DeleteKey)
                ini.DeleteKey(step.section, step.key);
            else if (step.op == Op::WriteString)
                ini.WriteString(step.section, step.key, step.value);
            else if (step.op == Op::EraseSection)
                ini.EraseSection(step.section);
        }
        const std::string read = Expand(step.read, n, ',');
        EXPECT_EQ(ini.ReadString(readSection, readKey, "dflt"), read);
        EXPECT_EQ(ini.ValueExists(readSection, readKey), read != "dflt");
        EXPECT_EQ(Copies(ini, readSection, readKey), Expand(step.copies, n, rangeSeparator));
    }
}

} // namespace

// Which of several equal names a read finds and what an edit changes, step by step: with few
// copies and with many (so with and without the key index), the copies spelt in either case and
// interleaved with other names. The speed of repeats is measured in bench/IniBench.
TEST(IniFile, RepeatedKeysAndSectionsTable)
{
    // [A] holds n copies of k (as "k" and " K " by turns), each valued by its ordinal, and a
    // second section [a] holds k=dup; reads go to ("a", "K").
    const Step keySteps[] = {
        {Op::None, "", "", "", 0, "1", "1..n dup"},               // the first copy
        {Op::DeleteKey, "a", "k", "", 1, "2", "2..n dup"},        // removes the first only
        {Op::WriteString, "A", "k", "w", 1, "w", "w,3..n dup"},   // replaces the first only
        {Op::DeleteKey, "A", "K", "", 1, "3", "3..n dup"},
        {Op::DeleteKey, "A", "k", "", -1, "n", "n dup"},          // down to the last copy
        {Op::DeleteKey, "A", "k", "", 1, "dflt", "- dup"},        // the second [a] stays unseen
        {Op::DeleteKey, "A", "k", "", 1, "dflt", "- dup"},        // nothing left to remove
        {Op::WriteString, "a", "K", "new", 1, "new", "new dup"},  // appended to the first [A]
        {Op::EraseSection, "A", "", "", 1, "dflt", ""},           // both sections
        {Op::WriteString, "A", "k", "again", 1, "again", "again"},
    };
    // n sections named S and " s " by turns, each with v=ordinal, with or without a section
    // F<i> (v=f) after each; reads go to ("s", "V").
    const Step sectionSteps[] = {
        {Op::None, "", "", "", 0, "1", "1..n"},                    // the first section
        {Op::DeleteKey, "s", "v", "", 1, "dflt", "- 2..n"},        // from the first only, and
        {Op::DeleteKey, "S", "V", "", 1, "dflt", "- 2..n"},        // the others stay unseen
        {Op::WriteString, "S", "v", "w", 1, "w", "w 2..n"},        // into the first
        {Op::WriteString, "s", "V", "x", 1, "x", "x 2..n"},        // replaces it there
        {Op::EraseSection, "s", "", "", 1, "dflt", ""},            // every copy
        {Op::EraseSection, "S", "", "", 1, "dflt", ""},            // nothing left to remove
        {Op::WriteString, "S", "v", "new", 1, "new", "new"},       // a section at the end
        {Op::EraseSection, "S", "", "", 1, "dflt", ""},
    };

    // 3 copies are searched line by line; 40, or 3 with 20 other keys before each, through the
    // key index.
    for (const auto& [n, filler] : {std::pair{3, 0}, std::pair{3, 20}, std::pair{40, 0}, std::pair{40, 1}}) {
        SCOPED_TRACE("keys: " + std::to_string(n) + " copies, filler " + std::to_string(filler));
        std::string text = "[A]\n";
        for (int i = 1; i <= n; ++i) {
            for (int f = 0; f < filler; ++f)
                text += "f" + std::to_string(i) + "_" + std::to_string(f) + "=x\n";
            text += std::string(i % 2 ? "k" : " K ") + "=" + std::to_string(i) + "\n";
            if (i == 1)
                text += "; k=comment\nk\n";  // lines without a key, never found as one
        }
        IniFile ini;
        ini.SetText(text + "[a]\nk=dup\n");
        EXPECT_FALSE(ini.ValueExists("A", "; k"));
        EXPECT_FALSE(ini.ValueExists("A", "; k=comment"));
        RunSteps(ini, keySteps, std::size(keySteps), n, "a", "K", ',');
        EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A"}));
    }
    for (const auto& [n, filler] : {std::pair{3, 0}, std::pair{3, 1}, std::pair{40, 0}, std::pair{40, 1}}) {
        SCOPED_TRACE("sections: " + std::to_string(n) + " copies, filler " + std::to_string(filler));
        std::string text;
        for (int i = 1; i <= n; ++i) {
            text += std::string(i % 2 ? "[S]" : "[ s ]") + "\nv=" + std::to_string(i) + "\n";
            if (filler)
                text += "[F" + std::to_string(i) + "]\nv=f\n";
        }
        IniFile ini;
        ini.SetText(text);
        RunSteps(ini, sectionSteps, std::size(sectionSteps), n, "s", "V", ' ');
        EXPECT_EQ(ini.ReadSections().size(), std::size_t(filler ? n : 0));
    }
}
