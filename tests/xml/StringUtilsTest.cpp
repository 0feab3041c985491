/*
 * Tests text helpers used by the XML code: upper-casing and comparison limited to ASCII and Polish
 * letters, copying a range counted in characters, date and time text in both directions, and IPv4
 * address parsing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "XmlLight/FastStrings.h"
#include "XmlLight/WnStrUtils.h"

namespace {

TEST(XmlUpperCase, FoldsAsciiAndTheNinePolishLettersOnly)
{
    EXPECT_EQ(XmlUpperCase("zażółć gęślą jaźń"), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    // Letters other than ASCII and the Polish set pass through unchanged.
    EXPECT_EQ(XmlUpperCase("ö é ß ÿ 1_a"), "ö é ß ÿ 1_A");
    // A lone lead byte with no continuation is kept as it is.
    EXPECT_EQ(XmlUpperCase("\xC5"), "\xC5");
    // Every ASCII byte, eight at a time and one by one, and a letter after a run.
    std::string ascii, upper;
    for (int c = 0; c < 128; ++c) {
        ascii += static_cast<char>(c);
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    EXPECT_EQ(XmlUpperCase(ascii), upper);
    // Dropping three bytes leaves 125, so the blocks of eight start at a different offset and end
    // with a short tail.
    EXPECT_EQ(XmlUpperCase(ascii.substr(3)), upper.substr(3));
    // "nastawa_" is exactly eight bytes, so ł directly follows one full block and is followed by a
    // second.
    EXPECT_EQ(XmlUpperCase("nastawa_ł12345678"), "NASTAWA_Ł12345678");
    EXPECT_TRUE(XmlSameText("Źdźbło", "ŹDŹBŁO"));
    EXPECT_FALSE(XmlSameText("ö", "Ö"));
    EXPECT_FALSE(XmlSameText("ab", "abc"));
    EXPECT_EQ(XmlNameHash("ab"), XmlNameHash("AB"));
}

TEST(CopyStrBounded, CountsCharacters)
{
    // Start is 1-based: 5 picks e, and the count of 10 is cut at the end of the text.
    EXPECT_EQ(CopyStrBounded("abcdef", 5, 10), "ef");
    EXPECT_EQ(CopyStrBounded("abcdef", 0, 3), "");
    // Positions and lengths count characters, not bytes: start 2, count 3 takes ó, ł and ć.
    EXPECT_EQ(CopyStrBounded("żółćx", 2, 3), "ółć");
    std::string kept = "old";
    // With a count of 0, or with empty text below, the output argument keeps its old value.
    CopyStrBounded("abc", 1, 0, kept);
    EXPECT_EQ(kept, "old");
    CopyStrBounded("", 1, 1, kept);
    EXPECT_EQ(kept, "old");
}

TEST(DateTimeText, Parsing)
{
    using platform::EncodeDate;
    using platform::EncodeTime;
    struct Case {
        std::string text;
        bool ok;
        double expected;
    } cases[] = {
        {"2016.11.16 08:55:55.123", true, EncodeDate(2016, 11, 16) + EncodeTime(8, 55, 55, 123)},
        {"2016-11-16 08:55", true, EncodeDate(2016, 11, 16) + EncodeTime(8, 55, 0, 0)},
        {"2016/11/16 08:55:55", true, EncodeDate(2016, 11, 16) + EncodeTime(8, 55, 55, 0)},
        {"2016.11.16 08:55:5", true, EncodeDate(2016, 11, 16) + EncodeTime(8, 55, 5, 0)},
        {"2016.11.16 08:55:55.12", true, EncodeDate(2016, 11, 16) + EncodeTime(8, 55, 55, 120)},
        {"2016.11.16 08:55:55.5", true, EncodeDate(2016, 11, 16) + EncodeTime(8, 55, 55, 500)},
        {"2016.11.16T08:55", false, 0},
        {"2016.02.30 08:55", false, 0},
        {"2016.11.16 24:00", false, 0},
        // Seconds and milliseconds that do not convert count as 0.
        {"2016.11.16 08:55:5x", true, EncodeDate(2016, 11, 16) + EncodeTime(8, 55, 0, 0)},
        {"2016.11.16 08:55:xx.250", true, EncodeDate(2016, 11, 16) + EncodeTime(8, 55, 0, 250)},
        {"2016.11.16 08:55:55.12ą", true, EncodeDate(2016, 11, 16) + EncodeTime(8, 55, 55, 0)},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        // Starting at 42 shows that a failed parse sets value to 0, the expected value in every
        // false case; a fraction of 12 is read as 120 ms and 5 as 500 ms.
        double value = 42;
        EXPECT_EQ(TryStrToDateTimeEx(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.expected) << c.text;
        EXPECT_DOUBLE_EQ(StrToDateTimeEx(c.text), c.expected) << c.text;
    }
}

TEST(DateTimeText, Formatting)
{
    // Zero and NaN both print as question marks in every digit place.
    EXPECT_EQ(DateTimeToStrEx(0), "????.??.?? ??:??:??.???");
    EXPECT_EQ(DateTimeToStrEx(std::nan("")), "????.??.?? ??:??:??.???");
    // -1.25 is the day before 1899.12.30 with a quarter day, 06:00, as its time.
    EXPECT_EQ(DateTimeToStrEx(-1.25), "1899.12.29 06:00:00.000");
    const std::string text = "2016.11.16 08:55:55.123";
    EXPECT_EQ(DateTimeToStrEx(StrToDateTimeEx(text)), text);
}

TEST(IP4Address, Table)
{
    struct Case {
        std::string text;
        bool ok;
        std::uint32_t address;
    } cases[] = {
        {"192.168.1.10", true, 0x0A01A8C0}, {"1.2.3.4.5", true, 0x04030201},
        {"0.0.0.0", true, 0},               {"001.2.3.4", true, 0x04030201},
        {"1.2.3", false, 0},                {"1.2.3.256", false, 0},
        {"1..2.3", false, 0},               {" 1.2.3.4", false, 0},
        {"1.2.3.-4", false, 0},             {"", false, 0},
    };
    for (const auto& c : cases) {
        // The marker value must survive every failed parse, so a failure never writes address.
        std::uint32_t address = 0xDEADBEEF;
        EXPECT_EQ(StrToIP4Addr(c.text, address), c.ok) << c.text;
        EXPECT_EQ(address, c.ok ? c.address : 0xDEADBEEF) << c.text;
    }
}

} // namespace
