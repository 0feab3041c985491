// The date-time text with microseconds: parsing by revision, formatting with its carries, and
// the time-unit names of the dictionary.

#include "settings/mubase.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <stdexcept>

#include "XmlLight/LangUnit.h"

namespace {

// Microseconds is a double printed in fmt's shortest form, so 123456.5 keeps its half and whole
// values print without a decimal point.
std::string Show(const TCmtrDateTimeRec& r)
{
    return fmt::format("{}-{:02}-{:02} {:02}:{:02}:{:02} {}", r.Year, r.Month, r.Day, r.Hour,
                       r.Minute, r.Second, r.Microseconds);
}

// Goes through CmtrRecToDateTime, so the fractional microseconds in the rows (999999.7) reach the
// formatter as part of the day value.
platform::TDateTime At(int y, int mo, int d, int h, int mi, int s, double us)
{
    TCmtrDateTimeRec rec;
    rec.Year = static_cast<std::uint16_t>(y);
    rec.Month = static_cast<std::uint16_t>(mo);
    rec.Day = static_cast<std::uint16_t>(d);
    rec.Hour = static_cast<std::uint16_t>(h);
    rec.Minute = static_cast<std::uint16_t>(mi);
    rec.Second = static_cast<std::uint16_t>(s);
    rec.Microseconds = us;
    return CmtrRecToDateTime(rec);
}

TEST(CmtrDateTime, ParsesByRevision)
{
    struct Row {
        std::uint16_t revision;
        const char* text;
        const char* expected;  // the record, or the error text
    };
    // Digits past six become fractional microseconds (.1234565 gives 123456.5). Two- and
    // three-digit years map to 1951–2050, while "0051" stays year 51. Revision 1 reads 05/03 as 3
    // May, and revision 0 takes 25 as the day. Date errors quote only the date part, time errors
    // quote the time part, and a missing comma has its own message. Values 65541 and 65543 exceed
    // a 16-bit field.
    const Row rows[] = {
        {2007, "05/03/2007,10:20:30.5", "2007-03-05 10:20:30 500000"},
        {2007, "05/03/2007,10:20:30.123456", "2007-03-05 10:20:30 123456"},
        {2007, "05/03/2007,10:20:30.000001", "2007-03-05 10:20:30 1"},
        {2007, "05/03/2007,10:20:30.1234565", "2007-03-05 10:20:30 123456.5"},
        {2007, "05/03/07,00:00", "2007-03-05 00:00:00 0"},
        {2007, "05/03/50,00:00", "2050-03-05 00:00:00 0"},
        {2007, "05/03/51,00:00", "1951-03-05 00:00:00 0"},
        {2007, "05/03/151,00:00", "1951-03-05 00:00:00 0"},
        {2007, "05/03/0051,00:00", "51-03-05 00:00:00 0"},
        {1999, "05-03-2007,10:20", "2007-03-05 10:20:00 0"},
        {1, "05/03/2007,00:00", "2007-05-03 00:00:00 0"},
        {0, "25/03/2007,00:00", "2007-03-25 00:00:00 0"},
        {2007, "29/02/2008,00:00", "2008-02-29 00:00:00 0"},
        {2007, "\"05/03\"/2007,00:00", "\"05/03\"/2007 is not valid date"},
        {1, "05/25/2007,00:00", "05/25/2007 is not valid date"},
        {2007, "31/02/2007,00:00:00", "31/02/2007 is not valid date"},
        {2007, "29/02/1900,00:00", "29/02/1900 is not valid date"},
        {2007, "65541/03/2007,00:00", "65541/03/2007 is not valid date"},
        {2007, "05/03/65543,00:00", "05/03/65543 is not valid date"},
        {2007, "05/+3/2007,00:00", "05/+3/2007 is not valid date"},
        {2007, "05/03,00:00", "05/03 is not valid date"},
        {2007, "05/03/2007 10:20:30",
         "missing comma, expected input format: dd/mm/yyyy,hh:mm:ss.zzzzzz"},
        {2007, "05/03/2007,10:20:30 PM", "2007-03-05 22:20:30 0"},
        {2007, "05/03/2007,12:00 PM", "2007-03-05 12:00:00 0"},
        {2007, "05/03/2007,12:30 AM", "2007-03-05 00:30:00 0"},
        {2007, "05/03/2007,11:59 AM", "2007-03-05 11:59:00 0"},
        {2007, "05/03/2007,9 :20", "2007-03-05 09:20:00 0"},
        {2007, "05/03/2007,123:20", "invalid hour 123:20"},
        {2007, "05/03/2007,10", "invalid hour 10"},
        {2007, "05/03/2007,24:00", "invalid hour 24:00"},
        {2007, "05/03/2007,13:00 PM", "13:00 is not valid Time"},
        {2007, "05/03/2007,10:60", "10:60 is not valid Time"},
        {2007, "05/03/2007,10:20:65556", "10:20:65556 is not valid Time"},
        {2007, "05/03/2007,10:20:30.5x", "10:20:30.5x is not valid Time"},
        {2007, "05/03/2007,10:20:30.-5", "10:20:30.-5 is not valid Time"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        TCmtrDateTimeRec rec;
        std::string error;
        const bool ok = TryCmtrStrToDateTimeRec(r.revision, r.text, rec, error);
        // The record and the error text share one column, so a row that expects an error fails if
        // the parse succeeds, and the reverse.
        EXPECT_EQ(ok ? Show(rec) : error, r.expected);
    }
}

// 999999.7 µs rounds to a full second and carries into the next day, while 999999 and 999600 stay.
// Day zero is 30/12/1899 (see the Ext test), so 29/12/1899 lies before it and has a negative
// value.
TEST(CmtrDateTime, FormatsWithCarries)
{
    struct Row {
        platform::TDateTime value;
        const char* text;
    };
    const Row rows[] = {
        {At(2007, 3, 5, 10, 20, 30, 500000), "05/03/2007,10:20:30.500000"},
        {At(2007, 3, 5, 0, 0, 0, 0), "05/03/2007,00:00:00.000000"},
        {At(2007, 3, 5, 10, 20, 30, 999600), "05/03/2007,10:20:30.999600"},
        {At(2007, 3, 5, 23, 59, 59, 999600), "05/03/2007,23:59:59.999600"},
        {At(2007, 3, 5, 23, 59, 59, 999999.7), "06/03/2007,00:00:00.000000"},
        {At(2007, 12, 31, 23, 59, 59, 999999), "31/12/2007,23:59:59.999999"},
        {At(1899, 12, 29, 6, 0, 0, 250000), "29/12/1899,06:00:00.250000"},
        {At(1900, 1, 1, 0, 0, 1, 1), "01/01/1900,00:00:01.000001"},
    };
    for (const Row& r : rows) {
        // The text is produced with revision 2007, parsed back with 2007 and reformatted with
        // 1999. The output must match under both revisions.
        EXPECT_EQ(CmtrDateTimeToStr(2007, r.value), r.text);
        // The text reads back as the same value.
        platform::TDateTime back = 0;
        std::string error;
        ASSERT_TRUE(TryCmtrStrToDateTime(r.text, 2007, back, error)) << error;
        EXPECT_EQ(CmtrDateTimeToStr(1999, back), r.text);
    }
    // The arguments are year, month, day. The year is padded to four digits and microseconds to
    // six.
    EXPECT_EQ(FormatCmtrDate(7, 3, 5), "05/03/0007");
    EXPECT_EQ(FormatCmtrTime(1, 2, 3, 4), "01:02:03.000004");
    // NaN is refused with invalid_argument rather than formatted.
    EXPECT_THROW(CmtrDateTimeToStr(2007, std::numeric_limits<double>::quiet_NaN()),
                 std::invalid_argument);
}

TEST(CmtrDateTime, TruncToSecondsAndConversions)
{
    EXPECT_EQ(TruncToSeconds(0), 0);
    // Truncation drops 999600 µs instead of rounding up to the next second. The 1899 row checks
    // the same for a value before day zero.
    EXPECT_EQ(CmtrDateTimeToStr(0, TruncToSeconds(At(2007, 3, 5, 10, 20, 30, 999600))),
              "05/03/2007,10:20:30.000000");
    EXPECT_EQ(CmtrDateTimeToStr(0, TruncToSeconds(At(1899, 12, 29, 6, 0, 1, 700000))),
              "29/12/1899,06:00:01.000000");
    // 1.5 days × 86,400,000 ms = 129,600,000.
    EXPECT_DOUBLE_EQ(DaysToMSecs(1.5), 129600000.0);

    // 05/03/2007 is day 39146, and noon adds 0.5.
    EXPECT_DOUBLE_EQ(CmtrStrToDateTime("05/03/2007,12:00", 2007), 39146.5);
    long double ext = 0;
    std::string error;
    EXPECT_TRUE(TryCmtrStrToDateTimeExt("30/12/1899,00:00:00.000001", 2007, ext, error));
    // One microsecond after day zero is 1 / (86,400 × 1,000,000) of a day, which the long double
    // variant keeps exactly as computed here.
    EXPECT_EQ(ext, 1.0L / 86400000000.0L);
    try {
        CmtrStrToDateTime("05/03/2007", 2007);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        // The throwing variant prefixes the parser's message with its own name.
        EXPECT_STREQ(e.what(), "CmtrStrToDateTime: missing comma, expected input format: "
                               "dd/mm/yyyy,hh:mm:ss.zzzzzz");
    }
    TCmtrDateTimeRec rec;
    rec.Year = 2007;
    rec.Month = 2;
    rec.Day = 30;
    // 30 February is refused by the date half. Microseconds of 1e6 (a full second) is refused by
    // the time half.
    EXPECT_THROW(CmtrRecToDate(rec), std::runtime_error);
    rec.Day = 1;
    rec.Microseconds = 1e6;
    EXPECT_THROW(CmtrRecToTime(rec), std::runtime_error);

    // The time parser leaves the date fields alone.
    EXPECT_TRUE(TryCmtrStrToTimeRec(2007, "01:02:03", rec, error));
    // The date fields from the record above are kept, and Microseconds is reset from 1e6 to 0.
    EXPECT_EQ(Show(rec), "2007-02-01 01:02:03 0");
}

TEST(CmtrDateTime, TimeUnitNamesFollowTheLanguage)
{
    auto* group = LangCfg().FindObject<TXLangGroup>("MuBase");
    ASSERT_NE(group, nullptr);
    // 63 pins the size of the shared language group, so adding or removing a text in it changes
    // this count.
    EXPECT_EQ(group->ChildCount(), 63u);
    EXPECT_EQ(group->Translate("TXT_NO_BYTES"), "Bajtów");
    UpdateTimeUnitNames();
    const TTimeUnitNameTable& table = TimeUnitNameTable();
    // The table is indexed by word form first, then by time unit.
    EXPECT_EQ(table[tufSingular][tuMonth], "miesięc");
    EXPECT_EQ(table[tufPluralShort][tuNSec], "ns");
    EXPECT_EQ(table[tufGenitive][tuYear], "lat");
    EXPECT_EQ(table[tufGenitiveShort][tuHour], "g");

    TXLangItem* item = group->FindItem("NSECS_SHORT");
    const std::string oldLanguage = LangCfg().Language;
    item->Text = "nsec";
    LangCfg().Language = "EN";
    // Both the item text and the language are changed before rebuilding, so the new text is picked
    // up.
    UpdateTimeUnitNames();
    EXPECT_EQ(table[tufPluralShort][tuNSec], "nsec");
    item->Text = "changed without a language change";
    // Changing only the text does not refresh the table. The rebuild happens only when the
    // language differs from the last one used.
    UpdateTimeUnitNames();
    EXPECT_EQ(table[tufPluralShort][tuNSec], "nsec");

    // Restoring the original text and language returns the shared configuration to its starting
    // state, so later tests see the original table.
    item->Text = item->OrgText;
    LangCfg().Language = oldLanguage;
    UpdateTimeUnitNames();
    EXPECT_EQ(table[tufPluralShort][tuNSec], "ns");
}

} // namespace
