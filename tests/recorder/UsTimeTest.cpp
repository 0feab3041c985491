// Date and time texts of a recording, and time arithmetic in microseconds.

#include "recorder/RecorderError.h"
#include "recorder/UsTime.h"

#include <gtest/gtest.h>

namespace {

// Revisions 0 and 1 read the first value as the month unless it is above 12, while revision 1999
// reads it as the day. Two-digit years pivot between 50 (2050) and 51 (1951), and a four-digit
// "0099" stays year 99. An empty or all-zero text leaves DateValid false without throwing.
TEST(UsTime, DateTexts)
{
    struct Case {
        const char* text;
        unsigned revision;
        int year, month, day;
        bool valid;
    };
    const Case cases[] = {
        {"03/04/05", 1999, 2005, 4, 3, true},
        {"03/04/05", 0, 2005, 3, 4, true},   // the 1991 layout: month first
        {"03/04/05", 1, 2005, 3, 4, true},
        {"13/04/05", 1, 2005, 4, 13, true},  // a first value above 12 stays the day
        {"01-02-50", 1999, 2050, 2, 1, true},
        {"01.02.51", 1999, 1951, 2, 1, true},
        {"01/02/0099", 1999, 99, 2, 1, true},
        {"29/02/2020", 1999, 2020, 2, 29, true},
        {"", 1999, 0, 0, 0, false},           // not given
        {"00/00/0000", 1999, 0, 0, 0, false}, // not given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TUsTime t;
        TUsTime::ParseDate(t, c.revision, c.text);
        EXPECT_EQ(t.DateValid, c.valid);
        EXPECT_EQ(t.Year, c.year);
        EXPECT_EQ(t.Month, c.month);
        EXPECT_EQ(t.Day, c.day);
    }
    // Each text must throw with the message "<text> is not valid date" and leave DateValid false.
    // The cases are 29 February in the non-leap 2021, a missing year, a letter, day 32, and a
    // trailing space.
    for (const char* bad : {"29/02/2021", "1/2", "a/2/2000", "32/01/2000", "1/2/3 "}) {
        SCOPED_TRACE(bad);
        TUsTime t;
        try {
            TUsTime::ParseDate(t, 1999, bad);
            ADD_FAILURE() << "no error";
        } catch (const ERecorderError& e) {
            EXPECT_EQ(e.what(), std::string(bad) + " is not valid date");
        }
        EXPECT_FALSE(t.DateValid);
    }
}

// The table pins the AM/PM rule. PM adds 12 only to hours below 12 (00 becomes 12, 01 becomes 13),
// AM turns 12 into 0, and other hours pass through unchanged. Leading spaces before each number
// are accepted.
TEST(UsTime, TimeTexts)
{
    struct Case {
        const char* text;
        int hour, minute, second, micro;
        bool valid;
    };
    const Case cases[] = {
        {"10:20:30.000123", 10, 20, 30, 123, true},
        {"10:20:30.5", 10, 20, 30, 500000, true},        // padded to six digits
        {"10:20:30.1234567", 10, 20, 30, 123456, true},  // cut to six digits
        {"01:02:03.000000 PM", 13, 2, 3, 0, true},
        {"12:00:00.000000 PM", 12, 0, 0, 0, true},
        {"12:30:00.000000 AM", 0, 30, 0, 0, true},
        {"00:15:00.000000 AM", 0, 15, 0, 0, true},  // the marks only add or remove 12 hours
        {"13:15:00.000000 AM", 13, 15, 0, 0, true},
        {"00:15:00.000000 PM", 12, 15, 0, 0, true},
        {" 5: 6: 7.000001", 5, 6, 7, 1, true},
        {"", 0, 0, 0, 0, false},  // not given
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TUsTime t;
        TUsTime::ParseTime(t, 1999, c.text);
        EXPECT_EQ(t.TimeValid, c.valid);
        EXPECT_EQ(t.Hour, c.hour);
        EXPECT_EQ(t.Minute, c.minute);
        EXPECT_EQ(t.Second, c.second);
        EXPECT_EQ(t.Microseconds, c.micro);
    }
    // A missing fraction, hour 24, minute 60, a non-digit fraction and 13 with PM must all throw
    // and leave TimeValid false.
    for (const char* bad : {"10:20:30", "24:00:00.0", "10:60:00.0", "10:20:30.x", "13:00:00.0 PM"}) {
        SCOPED_TRACE(bad);
        TUsTime t;
        EXPECT_THROW(TUsTime::ParseTime(t, 1999, bad), ERecorderError);
        EXPECT_FALSE(t.TimeValid);
    }
}

TEST(UsTime, TextAndArithmetic)
{
    TUsTime t;
    TUsTime::ParseDate(t, 1999, "05/03/2021");
    TUsTime::ParseTime(t, 1999, "14:07:09.000042");
    EXPECT_EQ(t.ToString(), "05/03/2021,14:07:09.000042");

    TUsTime late;
    TUsTime::ParseDate(late, 1999, "31/12/2020");
    TUsTime::ParseTime(late, 1999, "23:59:59.999999");
    // One microsecond past 23:59:59.999999 on 31 December carries through second, minute, hour,
    // day and month into the next year.
    late.AddMicroseconds(1);
    EXPECT_EQ(late.ToString(), "01/01/2021,00:00:00.000000");
    // Going back 1.000001 s from midnight on 1 January crosses the year boundary and lands at
    // 23:59:58.999999.
    late.AddMicroseconds(-1'000'001);
    EXPECT_EQ(late.ToString(), "31/12/2020,23:59:58.999999");
    // This is 5,184,000,000,000 µs. Starting from 31/12/2020, 1 January is day +1, 1 February is
    // +32 and 1 March is +60, so the clock time is kept.
    late.AddMicroseconds(int64_t(86'400) * 1'000'000 * 60);  // 60 days, past 32-bit
    EXPECT_EQ(late.ToString(), "01/03/2021,23:59:58.999999");

    TUsTime copy;
    // GetDateTime and SetDateTime round-trip the value closely enough that the microsecond text is
    // identical.
    copy.SetDateTime(t.GetDateTime());
    EXPECT_EQ(copy.ToString(), t.ToString());

    TUsTime none;  // no date: nothing to move
    none.AddMicroseconds(-1'000'000);
    EXPECT_EQ(none.ToString(), "00/00/0000,00:00:00.000000");
}

} // namespace
