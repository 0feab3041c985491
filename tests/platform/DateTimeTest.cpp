/*
 * Tests the date-time value type, whose whole part counts days from 1899-12-30 and whose fraction
 * is the time of day. It covers encoding and decoding, rejection of invalid fields, rounding to
 * the millisecond, the calendar range and the local clock.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <stdexcept>

using namespace platform;

namespace {

::testing::AssertionResult Decodes(TDateTime value, DateTimeParts expected)
{
    // Decodes the value and compares all seven fields, printing the decoded fields on a mismatch
    // so a failing case shows what it got.
    DateTimeParts p;
    if (!TryDecodeDateTime(value, p))
        return ::testing::AssertionFailure() << value << " does not decode";
    if (p.year != expected.year || p.month != expected.month || p.day != expected.day || p.hour != expected.hour ||
        p.minute != expected.minute || p.second != expected.second || p.millisecond != expected.millisecond)
        return ::testing::AssertionFailure()
               << value << " decodes to " << p.year << '-' << p.month << '-' << p.day << ' ' << p.hour << ':'
               << p.minute << ':' << p.second << '.' << p.millisecond;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(DateTime, EncodesAndDecodes)
{
    struct Case {
        DateTimeParts parts;
        TDateTime value;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1899, 12, 31, 12, 0, 0, 0}, 1.5},
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  // before the epoch the fraction counts away from zero
        {{1899, 12, 28, 18, 0, 0, 0}, -2.75},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{2000, 2, 29, 0, 0, 0, 0}, 36585.0},
        {{2024, 3, 1, 0, 0, 0, 0}, 45352.0},
        {{1, 1, 1, 0, 0, 0, 0}, -693593.0},
        {{9999, 12, 31, 0, 0, 0, 0}, 2958465.0},
    };
    // Before the epoch the whole part still picks the day and the fraction the time: -1.25 is day
    // -1, 1899-12-29, plus a quarter day, 06:00. Likewise -2.75 is 1899-12-28 at 18:00.
    for (const Case& c : cases) {
        const DateTimeParts& p = c.parts;
        TDateTime value = 0;
        ASSERT_TRUE(TryEncodeDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond, value));
        EXPECT_EQ(value, c.value) << p.year << '-' << p.month << '-' << p.day;
        EXPECT_TRUE(Decodes(c.value, p));
    }
    TDateTime value = 0;
    ASSERT_TRUE(TryEncodeDateTime(2026, 12, 12, 13, 45, 30, 250, value));
    EXPECT_TRUE(Decodes(value, {2026, 12, 12, 13, 45, 30, 250}));
}

TEST(DateTime, RejectsInvalidFields)
{
    struct Case {
        int y, mo, d, h, mi, s, ms;
    } cases[] = {
        {0, 1, 1, 0, 0, 0, 0},      {10000, 1, 1, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0},
        {1900, 2, 29, 0, 0, 0, 0},  {2024, 13, 1, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0},
        {2024, 4, 31, 0, 0, 0, 0},  {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0},  {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
        {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The output starts at 42 so the test can show that a failed encode leaves it unchanged.
        TDateTime value = 42;
        EXPECT_FALSE(TryEncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, value))
            << c.y << '-' << c.mo << '-' << c.d << ' ' << c.h << ':' << c.mi << ':' << c.s << '.' << c.ms;
        EXPECT_EQ(value, 42);
    }
    // 1900 is divisible by four but is not a leap year, while 2000 is, which matches the rejected
    // 1900-02-29 case above.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_THROW(EncodeDate(2023, 2, 29), std::invalid_argument);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), std::invalid_argument);
}

TEST(DateTime, RoundingCarriesIntoTheNextSecondAndDay)
{
    // One millisecond as a fraction of a day. Adding 0.6 of it rounds up to the next millisecond,
    // which at 23:59:59.999 on 2024-12-31 carries into 2025-01-01. Subtracting 0.4 of it rounds
    // back down.
    const double ms = 1.0 / 86400000;
    const TDateTime day = EncodeDate(2024, 12, 31);
    EXPECT_TRUE(Decodes(day + EncodeTime(23, 59, 59, 999) + 0.6 * ms, {2025, 1, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(Decodes(day + EncodeTime(10, 0, 59, 999) + 0.6 * ms, {2024, 12, 31, 10, 1, 0, 0}));
    EXPECT_TRUE(Decodes(day + EncodeTime(10, 0, 0, 0) - 0.4 * ms, {2024, 12, 31, 10, 0, 0, 0}));
    // Before the epoch too the carry goes to the next calendar day: -1.9999999999 is
    // 1899-12-29 23:59:59.99999.
    EXPECT_TRUE(Decodes(-1.9999999999, {1899, 12, 30, 0, 0, 0, 0}));
    EXPECT_TRUE(Decodes(-0.9999999999, {1899, 12, 31, 0, 0, 0, 0}));
    // -0.5 has whole part 0, the epoch day, and fraction one half, so it decodes to noon.
    EXPECT_TRUE(Decodes(-0.5, {1899, 12, 30, 12, 0, 0, 0}));
    // The last millisecond of 9999-12-31, day 2958465, still decodes.
    const TDateTime last = EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999);
    EXPECT_TRUE(Decodes(last, {9999, 12, 31, 23, 59, 59, 999}));
    DateTimeParts parts;
    EXPECT_FALSE(TryDecodeDateTime(2958465.9999999999, parts));  // carries past the last day
}

TEST(DateTime, DecodeRejectsValuesOutsideTheCalendar)
{
    DateTimeParts parts;
    // NaN, infinity, the day before 0001-01-01 (which is -693593) and the day after 9999-12-31 are
    // all refused.
    for (double v : {std::nan(""), HUGE_VAL, -693594.0, 2958466.0, 1e300})
        EXPECT_FALSE(TryDecodeDateTime(v, parts)) << v;
    // The throwing form reports the same refusal as invalid_argument.
    EXPECT_THROW(DecodeDateTime(std::nan("")), std::invalid_argument);
}

TEST(DateTime, NowIsTheLocalClock)
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const DateTimeParts now = DecodeDateTime(Now());
    // Only year and month are compared with localtime_r, whose fields are offset by 1900 and 1.
    EXPECT_EQ(now.year, local.tm_year + 1900);
    EXPECT_EQ(now.month, local.tm_mon + 1);
}
