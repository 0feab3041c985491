#include "platform/IniFile.h"

#include "platform/Stream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
