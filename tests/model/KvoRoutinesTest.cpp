/*
 * Checks the free conversion and text routines of KvoRoutines: port 2 baud and parity codes to and
 * from text, device addresses with their range message, short formatted texts, trimming to twenty
 * characters, file names against device and serial numbers, splitting lines into columns and into
 * a leading code, BCD clock texts and a file's version string. Each table case starts its outputs
 * at a sentinel value so that a refused conversion is seen to leave them alone and an accepted one
 * to write them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "model/KvoRoutines.h"

// StrToBaudCode accepts the listed rates after trimming blanks, 1200 giving 2, 9600 giving 5 and
// 19200 giving 6, and refuses other rates. StrToParityCode matches the three names in any case,
// but not with blanks around them.
TEST(KvoRoutines, Port2CodesFromText)
{
    // A refused text leaves the code as it was (77).
    const auto baud = &StrToBaudCode;
    const auto parity = &StrToParityCode;
    // Each case carries its converter as a function pointer, so one loop runs both tables.
    const struct Case {
        bool (*convert)(const std::string&, std::uint16_t&);
        const char* text;
        bool ok;
        std::uint16_t code;
    } cases[] = {
        {baud, " 9600 ", true, 5},   {baud, "1200", true, 2},      {baud, "19200", true, 6},
        {baud, "14400", false, 77},  {baud, "", false, 77},        {baud, "960", false, 77},
        {parity, "brak", true, 0},   {parity, "Parzysta", true, 2}, {parity, "NIEPARZYSTA", true, 1},
        {parity, " Brak", false, 77}, {parity, "Brak ", false, 77}, {parity, "", false, 77},
    };
    for (const Case& c : cases) {
        std::uint16_t code = 77;
        EXPECT_EQ(c.convert(c.text, code), c.ok) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

// Codes 2 and 6 turn back into "1200" and "19200", while 1 and 7 are refused and leave the text
// unchanged. Parity codes 0 to 2 give their names capitalised as shown, whatever case the text had
// when converted the other way, and 3 is refused.
TEST(KvoRoutines, Port2CodesToText)
{
    std::string text = "x";
    EXPECT_TRUE(BaudCodeToStr(2, text));
    EXPECT_EQ(text, "1200");
    EXPECT_TRUE(BaudCodeToStr(6, text));
    EXPECT_EQ(text, "19200");
    text = "x";
    EXPECT_FALSE(BaudCodeToStr(1, text));
    EXPECT_FALSE(BaudCodeToStr(7, text));
    EXPECT_EQ(text, "x");
    EXPECT_TRUE(ParityCodeToStr(0, text));
    EXPECT_EQ(text, "Brak");
    EXPECT_TRUE(ParityCodeToStr(1, text));
    EXPECT_EQ(text, "Nieparzysta");
    EXPECT_TRUE(ParityCodeToStr(2, text));
    EXPECT_EQ(text, "Parzysta");
    EXPECT_FALSE(ParityCodeToStr(3, text));
}

// Only whole numbers from 1 to 247 are accepted, with blanks around them allowed. Zero, 248,
// letters, an empty text, a negative number and an eleven-digit number are refused, leaving the
// address at 9 and putting into err a message that repeats the text exactly as given.
TEST(KvoRoutines, DeviceAddressRange)
{
    struct Case {
        const char* text;
        bool ok;
        int address;
    };
    const Case cases[] = {{"1", true, 1},   {"247", true, 247}, {" 12 ", true, 12},
                          {"0", false, 9},  {"248", false, 9},  {"abc", false, 9},
                          {"", false, 9},   {"-5", false, 9},   {"99999999999", false, 9}};
    for (const Case& c : cases) {
        std::uint8_t address = 9;
        std::string err;
        EXPECT_EQ(StrToDeviceAddr(c.text, address, err), c.ok) << c.text;
        EXPECT_EQ(address, c.address) << c.text;
        if (!c.ok) {
            EXPECT_EQ(err, std::string("adres, wartość ") + c.text + " poza zakresem <1..247>");
        }
    }
}

// VersionToStr gives the digit only for versions 1 to 4, and an empty text for 0 and for 5.
// FormatDeviceNumber pads to three digits, shows negatives as 000 and leaves four-digit numbers
// whole.
TEST(KvoRoutines, SmallTexts)
{
    EXPECT_EQ(VersionToStr(0), "");
    EXPECT_EQ(VersionToStr(1), "1");
    EXPECT_EQ(VersionToStr(4), "4");
    EXPECT_EQ(VersionToStr(5), "");
    EXPECT_EQ(BiezaceCheckBoxName(17), "chbBiezace17");
    EXPECT_EQ(FormatDeviceNumber(5), "005");
    EXPECT_EQ(FormatDeviceNumber(0), "000");
    EXPECT_EQ(FormatDeviceNumber(-3), "000");
    EXPECT_EQ(FormatDeviceNumber(42), "042");
    EXPECT_EQ(FormatDeviceNumber(1234), "1234");
}

// The result holds at most the first 20 characters, with no blanks left at either end.
TEST(KvoRoutines, TrimTo20CountsCharacters)
{
    // 25 characters with blanks in columns 19 to 21: 18 remain.
    EXPECT_EQ(TrimTo20("ABCDEFGHIJKLMNOPQR   STUV"), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(TrimTo20("  short  "), "short");
    // Each "Łąka" is four characters but six bytes in UTF-8, so counting characters keeps five of
    // its six copies.
    EXPECT_EQ(TrimTo20("ŁąkaŁąkaŁąkaŁąkaŁąkaŁąka"), "ŁąkaŁąkaŁąkaŁąkaŁąka");
    EXPECT_EQ(TrimTo20(""), "");
}

// A name matches when its stem, before the last dot, ends in the number written as three digits,
// so "a.b007.txt" matches 7. "12.txt" does not match 12, and "KVO1234.txt" does not match 1234.
// The extension's case does not matter.
TEST(KvoRoutines, FileNamesAndSerialNumbers)
{
    EXPECT_TRUE(FileNameMatchesDeviceNumber("/x/KVO012.txt", 12));
    EXPECT_TRUE(FileNameMatchesDeviceNumber("stacja_A012.TXT", 12));
    EXPECT_FALSE(FileNameMatchesDeviceNumber("KVO012.txt", 13));
    EXPECT_FALSE(FileNameMatchesDeviceNumber("KVO1234.txt", 1234));
    EXPECT_FALSE(FileNameMatchesDeviceNumber("12.txt", 12));
    EXPECT_TRUE(FileNameMatchesDeviceNumber("a.b007.txt", 7));

    struct Case {
        const char* name;
        int serial;
    };
    // "/dir/KVO123.txt" gives 123 and "x999" gives 999, while a sign before the digits, letters, a
    // stem of digits alone, a dot only in the directory, or non-ASCII digits give 0.
    const Case cases[] = {{"/dir/KVO123.txt", 123}, {"KVO007.txt", 7},  {"KVOabc.txt", 0},
                          {"KVO-12.txt", 0},        {"KVO+12.txt", 0},  {"12.txt", 0},
                          {"/dir.123/KVO.txt", 0},  {"KVO٣٣٣.txt", 0}, {"x999", 999}};
    for (const Case& c : cases)
        EXPECT_EQ(SerialNumberFromFileName(c.name), c.serial) << c.name;
}

// Both splitters break at runs of two or more blanks, spaces and tabs alike, so a single space
// stays inside a field. A leading gap yields an empty first field, a trailing gap adds none, an
// empty line gives no fields, and the vector is replaced rather than appended to.
TEST(KvoRoutines, ColumnSplitting)
{
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"11 word  19200", {"11 word", "19200"}},
        {"nast_SZR5  1", {"nast_SZR5", "1"}},
        {"a\t\tb \tc d", {"a", "b", "c d"}},
        {"one", {"one"}},
        {"", {}},
        {"a  b  c", {"a", "b", "c"}},
        {"  lead", {"", "lead"}},
        {"trail   ", {"trail"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields{"stale"};
        SplitColumns(c.line, fields);
        EXPECT_EQ(fields, c.fields) << c.line;
        SplitColumnsMinGap(c.line, fields);
        EXPECT_EQ(fields, c.fields) << c.line;
    }
    // FindColumnGap gives the position and length of the first run of at least two blanks, here 5
    // and 3, or npos when there is none; FindBlankRun from position 1 finds even a single blank,
    // at 2 with length 1.
    std::size_t length = 0;
    EXPECT_EQ(FindColumnGap("ab cd   ef", length), 5u);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(FindColumnGap("ab cd", length), npos);
    EXPECT_EQ(FindBlankRun("ab cd", 1, length), 2u);
    EXPECT_EQ(length, 1u);
    // IsBlankAt counts a tab as blank and is false past the end of the text; BlankRunLength counts
    // the space, tab and space from position 1.
    EXPECT_TRUE(IsBlankAt(2, "ab\tc"));
    EXPECT_FALSE(IsBlankAt(9, "ab"));
    EXPECT_EQ(BlankRunLength("a \t b", 1), 3u);
}

// One pass over the line: a line of a million fields splits at once (erasing the front of the
// rest for each field took hours at this size).
TEST(KvoRoutines, ColumnSplittingOfAHugeLine)
{
    std::string line;
    for (int i = 0; i < 1000000; ++i)
        line += "ab  ";
    std::vector<std::string> fields;
    SplitColumns(line, fields);
    ASSERT_EQ(fields.size(), 1000000u);
    // The trailing gap adds no empty field, so the last field is the millionth "ab".
    EXPECT_EQ(fields.back(), "ab");
}

// SplitCodeLine reads an optional sign and decimal digits after leading blanks, and the rest,
// trimmed at both ends but with inner blanks kept, becomes rest. A sign without digits gives code
// 0 and the whole line, and digits running into letters stop there. A number outside the 32-bit
// range gives kNoCode yet still yields the rest, while both 32-bit limits are accepted.
TEST(KvoRoutines, CodeLines)
{
    struct Case {
        const char* line;
        std::int32_t code;
        const char* rest;
    };
    const Case cases[] = {
        {"11 19200", 11, "19200"},
        {"Komentarz:", 0, "Komentarz:"},
        {"801", 801, ""},
        {"  -12  x ", -12, "x"},
        {"+7\tname", 7, "name"},
        {"805           nast_SZR5  1", 805, "nast_SZR5  1"},
        {"-abc", 0, "-abc"},
        {"", 0, ""},
        {"12ab", 12, "ab"},
        {"99999999999 too long", kNoCode, "too long"},
        {"2147483647 max", 2147483647, "max"},
        {"-2147483648", INT32_MIN, ""},
    };
    for (const Case& c : cases) {
        // Code 5 and "stale" show that every case writes both outputs.
        std::int32_t code = 5;
        std::string rest = "stale";
        SplitCodeLine(c.line, code, rest);
        EXPECT_EQ(code, c.code) << c.line;
        EXPECT_EQ(rest, c.rest) << c.line;
    }
}

// BcdByteText writes each half of the byte as a decimal number, high half first, so 0x1A gives "1"
// then "10", that is "110". In the clock, as the expected texts show, word 0 holds the year in its
// low byte and the month in its high byte, word 1 the day low and the hour high, and word 2 the
// minute low and the second high.
TEST(KvoRoutines, BcdClockTexts)
{
    EXPECT_EQ(BcdByteText(0x24), "24");
    EXPECT_EQ(BcdByteText(0x1A), "110");
    EXPECT_EQ(BcdByteText(0x00), "00");
    // 2026-12-06 00:05:09 as the controller keeps it.
    const std::uint16_t clock[3] = {0x1226, 0x0006, 0x0905};
    EXPECT_EQ(BcdDateText(clock), "26-12-06");
    EXPECT_EQ(BcdTimeText(clock), "00:05:09");
}

// The running test program, found through the /proc/self/exe link on Linux, has a version string;
// a plain text file and a missing path give an empty string.
TEST(KvoRoutines, FileVersionOnlyOfTheProgram)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_FALSE(GetFileVersionString(self).empty());
    EXPECT_EQ(GetFileVersionString("/etc/hostname"), "");
    EXPECT_EQ(GetFileVersionString("/no/such/file"), "");
}
