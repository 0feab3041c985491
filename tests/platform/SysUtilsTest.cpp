/*
 * Tests the string, number and file-name helpers: trimming, ASCII case mapping, strict integer and
 * float parsing in Try and default-returning forms, float printing with 15 significant digits,
 * half-to-even rounding, extension replacement and the process-wide format settings taken from the
 * locale. The parsing tests preset the output to a marker value, so a failed parse is seen to
 * leave it untouched.
 */
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

using namespace platform;

TEST(SysUtils, TrimDropsControlCharactersAndBlanksButKeepsNoBreakSpace)
{
    // Every byte in this case up to and including the space is stripped from both ends, control
    // characters as well as blanks, while inner spaces stay.
    EXPECT_EQ(Trim(" \t\r\n\x01 ab c \x1F\x20"), "ab c");
    // The two-byte UTF-8 no-break space lies above the space byte, so it survives trimming.
    EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");
    EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
    EXPECT_EQ(Trim("   "), "");
}

TEST(SysUtils, CaseMappingIsAsciiOnly)
{
    // Only A to Z change; the multi-byte Ł passes through as raw bytes.
    EXPECT_EQ(LowerCase("NASTAWY:Ł"), "nastawy:Ł");
    EXPECT_EQ(UpperCase("brak"), "BRAK");
    EXPECT_TRUE(SameText("Parzysta", "pARZYSTA"));
    EXPECT_FALSE(SameText("Brak", "Brak "));
}

TEST(SysUtils, StrToInt)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"123", true, 123},
        {"  -45", true, -45},  // leading blanks are allowed
        {"+7", true, 7},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"45 ", false, 0},  // a trailing blank fails
        {"\t45", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"12a", false, 0},
        {"inf", false, 0},
        {"- 1", false, 0},
        {"$1F", true, 31},
        {"0x1f", true, 31},
        {"0X10", true, 16},
        {"x10", true, 16},
        {"$FFFFFFFF", true, -1},
        {"$100000000", false, 0},
        {"-$10", true, -16},
        {"$", false, 0},
        {"0x", false, 0},
        {"$G", false, 0},
    };
    // The marker 12345 must survive every failed parse, and StrToIntDef must give -99 in the same
    // cases. Hex takes a $, 0x, 0X or x prefix and is read as a 32-bit pattern, so $FFFFFFFF gives
    // -1 while $100000000 fails.
    for (const Case& c : cases) {
        int value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << '"';
        EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99) << '"' << c.text << '"';
    }
}

TEST(SysUtils, StrToFloat)
{
    struct Case {
        const char* text;
        char separator;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", '.', true, 1.5},
        {"1,5", ',', true, 1.5},
        {"1,5", '.', false, 0},
        {"1.5", ',', false, 0},
        {" -2.25 ", '.', true, -2.25},
        {"+3", '.', true, 3},
        {".5", '.', true, 0.5},
        {"5.", '.', true, 5},
        {"1E3", '.', true, 1000},
        {"2.5e-3", '.', true, 0.0025},
        {"1e+2", '.', true, 100},
        {"0.1", '.', true, 0.1},
        {"1e-400", '.', true, 0},
        {"0.0000e999", '.', true, 0},
        {"1e400", '.', false, 0},
        {"123456789e301", '.', false, 0},
        {"4.9e-324", '.', true, 4.9e-324},
        {"", '.', false, 0},
        {".", '.', false, 0},
        {"-", '.', false, 0},
        {"1e", '.', false, 0},
        {"1e+", '.', false, 0},
        {"1.2.3", '.', false, 0},
        {"1 000", '.', false, 0},
        {"\t1", '.', false, 0},
        {"inf", '.', false, 0},
        {"INF", '.', false, 0},
        {"nan", '.', false, 0},
        {"0x10", '.', false, 0},
        {"12abc", '.', false, 0},
    };
    // Only the given separator is taken as the decimal point. Spaces around the number pass but a
    // tab does not, unlike TryStrToInt, which rejects trailing blanks. Values too small underflow
    // to 0 and succeed, while values too large fail.
    for (const Case& c : cases) {
        double value = 777;
        EXPECT_EQ(TryStrToFloat(c.text, value, c.separator), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : 777) << '"' << c.text << '"';
    }
    // The sign of -0 must be kept, which the value comparison above cannot tell apart from +0.
    double negativeZero = 1;
    ASSERT_TRUE(TryStrToFloat("-0", negativeZero, '.'));
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_EQ(StrToFloatDef("x", 4.5, '.'), 4.5);
}

TEST(SysUtils, FloatToStrGeneralForm)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {100, "100"},
        {-1.5, "-1.5"},
        {1e20, "1E20"},
        {6.66667e-6, "6.66667E-6"},
        {-1.25e-7, "-1.25E-7"},
        {123456789012345, "123456789012345"},  // 15 digits stay fixed
        {1e15, "1E15"},
        {1234567890123456, "1.23456789012346E15"},
        {999999999999999.9, "1E15"},  // rounding carries into the exponent
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {0.00012345, "0.00012345"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {5e-324, "4.94065645841247E-324"},
        {20.47, "20.47"},
        {std::nan(""), "NAN"},
        {inf, "INF"},
        {-inf, "-INF"},
    };
    // The cases show fixed notation for decimal exponents from -4 to 14 and E notation outside,
    // after rounding to 15 significant digits: 999999999999999.9 rounds to 1000000000000000, which
    // then needs the form 1E15.
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value, '.'), c.text) << c.text;
    EXPECT_EQ(FloatToStr(-1.5, ','), "-1,5");
    EXPECT_EQ(FloatToStr(6.66667e-6, ','), "6,66667E-6");
}

TEST(SysUtils, FloatToStrReadsBackTo15Digits)
{
    // Printing and reading back with a comma must land within a relative error of 1e-15, the cost
    // of keeping 15 digits.
    for (double v : {0.1, 1.0 / 3, -2.75e-9, 123.456, 1e100}) {
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStr(v, ','), back, ','));
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-15);
    }
}

TEST(SysUtils, RoundHalfToEven)
{
    struct Case {
        double value;
        std::int64_t rounded;
    } cases[] = {
        {2.5, 2},        {3.5, 4},       {-2.5, -2},        {-3.5, -4},
        {0.5, 0},        {1.5, 2},       {-0.5, 0},         {2.4999999, 2},
        {2.5000001, 3},  {-2.6, -3},     {16383.5, 16384},  {32766.5, 32766},
        {4503599627370497.0, 4503599627370497}, {-9223372036854775808.0, INT64_MIN},
    };
    // Halves go to the even neighbour, so 32766.5 gives 32766 and 16383.5 gives 16384; large whole
    // values and the lowest int64 come back exactly.
    for (const Case& c : cases)
        EXPECT_EQ(Round(c.value), c.rounded) << c.value;

    std::int64_t out = 0;
    EXPECT_FALSE(TryRound(std::nan(""), out));
    EXPECT_FALSE(TryRound(std::numeric_limits<double>::infinity(), out));
    // 2^63 is one past the largest int64, so it has no result.
    EXPECT_FALSE(TryRound(9223372036854775808.0, out));
    // Round, unlike TryRound, reports NaN by throwing std::domain_error.
    EXPECT_THROW(Round(std::nan("")), std::domain_error);
}

TEST(SysUtils, ChangeFileExtReplacesOnlyTheNamesOwnExtension)
{
    const struct {
        const char* name;
        const char* ext;
        const char* changed;
    } cases[] = {
        {"/dir/KVO001.txt", ".~txt", "/dir/KVO001.~txt"},
        {"a.b.c", ".d", "a.b.d"},
        {"/dir.v2/KVO001", ".~txt", "/dir.v2/KVO001.~txt"},  // a dot of the folder is not it
        {"noext", ".ini", "noext.ini"},
        {"name.", ".txt", "name.txt"},
        {".hidden", ".bak", ".bak"},
        {"/dir/file.xml", "", "/dir/file"},
        {"", ".txt", ".txt"},
    };
    // Only a dot after the last slash counts, and a name that starts with a dot has all of it
    // replaced, so .hidden becomes .bak.
    for (const auto& c : cases)
        EXPECT_EQ(ChangeFileExt(c.name, c.ext), c.changed) << c.name;
}

TEST(SysUtils, PcFormatSettingsComeFromTheLocaleAndCanBeSet)
{
    // LC_ALL is saved and put back at the end, with the settings reset, so later tests see the
    // environment they started with.
    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved ? saved : "";

    setenv("LC_ALL", "C", 1);
    ResetPcFormatSettings();
    EXPECT_EQ(PcFormatSettings().decimalSeparator, '.');

    setenv("LC_ALL", "no_such_locale", 1);
    ResetPcFormatSettings();
    // An unknown locale leaves the separator at the C locale's dot.
    EXPECT_EQ(PcFormatSettings().decimalSeparator, '.');

    // PcFormatSettings hands back a changeable object, so assignments through it last until the
    // next reset.
    PcFormatSettings().decimalSeparator = ',';
    EXPECT_EQ(PcFormatSettings().decimalSeparator, ',');

    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
    ResetPcFormatSettings();
}
