// The change descriptions of event causes and the lines of the event report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/EventChanges.h"
#include "model/EventReport.h"

namespace {

// State bit n is bit n % 16 of word 7 + n / 16, so bit 152 is bit 8 of word 16, and bit 64 falls
// in word 11, the fifth state word.
void SetStateBit(TEventRecord& record, int n)
{
    record[7 + n / 16] |= static_cast<std::uint16_t>(1u << (n % 16));
}

// Causes count from 1: cause k is bit (k - 1) % 16 of word 3 + (k - 1) / 16, so cause 17 is bit 0
// of word 4.
void SetCause(TEventRecord& record, int k)
{
    record[3 + (k - 1) / 16] |= static_cast<std::uint16_t>(1u << ((k - 1) % 16));
}

struct ChangeCase {
    const char* name;
    int cause;
    int index;
    std::vector<int> shownBits;  // state bits set in record index
    std::vector<int> olderBits;  // state bits set in record index + 1
    std::string expected;
};

// The record at index is compared with the older record at index + 1; a bit set in both counts as
// no change.
TEST(DescribeEventChange, NamesTheChangedStateBitsOfTheCausesFamily)
{
    TKvoNameTables names;
    names.StateNames[0] = "zał";  // only the removed word
    names.StateNames[1] = "Q2 zał";
    names.StateNames[2] = "Q3 zał";
    names.StateNames[5] = "Q6 zał";
    names.StateNames[11] = "Q2 wył";
    names.StateNames[30] = "Q1 imp zał imp zał";
    names.StateNames[64] = "AP4 imp zał";
    names.StateNames[65] = "AP4 imp wył";
    names.StateNames[90] = "AP1 zał";
    names.StateNames[91] = "AP1 wył";
    names.StateNames[144] = "We 1";
    names.StateNames[152] = "We 9";

    // Cause 7 lists bits changed in either direction, each name losing its "zał", joined by
    // commas. Cause 10 lists only bits set in the newer record, and cause 9 only bits set in the
    // older one, with their names kept whole.
    const ChangeCase cases[] = {
        {"either direction", 7, 3, {2}, {5}, " - Q3,Q6"},
        {"no change", 7, 3, {2, 5}, {2, 5}, ""},
        {"a name of the word alone is skipped", 7, 3, {0, 1}, {}, " - Q2"},
        {"an empty name is skipped", 8, 3, {10, 11}, {}, " - Q2"},
        {"the word removed wherever it stands", 28, 3, {30}, {}, " - Q1"},
        {"cause 26 in the fifth state word", 26, 3, {64}, {}, " - AP4"},
        {"cause 27 in the fifth state word", 27, 3, {}, {65}, " - AP4"},
        {"rising, set in both", 10, 3, {90}, {90}, ""},
        {"rising, name unchanged", 10, 3, {90}, {}, " - AP1 zał"},
        {"rising does not take a fall", 10, 3, {}, {90}, ""},
        {"falling", 9, 3, {}, {91}, " - AP1 wył"},
        {"falling does not take a rise", 9, 3, {91}, {}, ""},
        {"rising input", 11, 3, {144}, {}, " - We 1"},
        {"falling input", 17, 3, {}, {152}, " - We 9"},
        {"the oldest record has none", 7, 39, {2}, {}, ""},
        {"a cause without a family", 1, 3, {2}, {}, ""},
    };
    for (const ChangeCase& c : cases) {
        TEventRegister events{};
        for (int n : c.shownBits)
            SetStateBit(events[c.index], n);
        // Index 39 has no older record, so that case gives no text.
        if (c.index + 1 < EventCount)
            for (int n : c.olderBits)
                SetStateBit(events[c.index + 1], n);
        std::string text = "07:  Przyczyna";
        DescribeEventChange(events, names, c.index, c.cause, text);
        EXPECT_EQ(text, "07:  Przyczyna" + c.expected) << c.name;
    }
}

// Records run from number 40 down to 01. A record without a cause gives one "Nie ma żadnej
// informacji" line, and a record with causes gives one line per cause. That makes 9 header lines +
// 39 empty records + 2 causes of record 5 + the closing rule = 51.
TEST(EventReport, HeaderThenCausesFromRecord39DownToRecord0)
{
    TKvoNameTables names;
    names.CauseNames[2] = "Zanik napięcia -";
    names.CauseNames[16] = "Wejście";
    names.StateNames[152] = "We 9";
    TEventRegister events{};
    events[5][0] = 0x1224;  // 24-12-31 23:59:58
    events[5][1] = 0x2331;
    events[5][2] = 0x5859;
    SetCause(events[5], 3);
    SetCause(events[5], 17);
    SetStateBit(events[6], 152);  // falls from record 6 to record 5
    // Each nibble prints as a decimal number, so 0x1A shows as "110".
    events[0][0] = 0x001A;        // a nibble above 9

    const std::vector<std::string> lines = EventReportLines(
        events, names, {"KVO-3", "001", "26-12-12", "10:11:12", "2026-12-12", "10:11:13"});
    const std::string rule(85, '-');
    const std::vector<std::string> header = {
        std::string(27, ' ') + "KVO : Rejestracja zdarzeń",
        rule,
        "KVO-3 nr fabr 001",
        "Zdarzenia odczytano:",
        std::string(27, ' ') + "KVO: 26-12-12  10:11:12",
        std::string(27, ' ') + "PC:  2026-12-12  10:11:13",
        "",
        "Nr   Data       Czas        Zdarzenie",
        rule,
    };
    ASSERT_EQ(lines.size(), 9u + 39u + 2u + 1u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9), header);
    EXPECT_EQ(lines[9], "40   00-00-00   00:00:00    Nie ma żadnej informacji");
    EXPECT_EQ(lines[43], "06   24-12-31   23:59:58    03:Zanik napięcia");
    EXPECT_EQ(lines[44], "06   24-12-31   23:59:58    17:Wejście - We 9");
    EXPECT_EQ(lines[49], "01   110-00-00   00:00:00    Nie ma żadnej informacji");
    EXPECT_EQ(lines[50], rule);
}

// The two-digit numbers, 01 to 40, give the record and cause indexes less one. A missing or
// out-of-range cause, such as 65, gives 0. A rule line, 41, 00 or an empty line is refused.
TEST(EventReport, AReportLineGivesItsEventAndCause)
{
    struct Case {
        std::string line;
        bool ok;
        int event;
        int cause;
    };
    const Case cases[] = {
        {"06   24-12-31   23:59:58    17:Wejście - We 9", true, 5, 16},
        {"40   00-00-00   00:00:00    Nie ma żadnej informacji", true, 39, 0},
        {"01   110-00-00   00:00:00    03:", true, 0, 2},
        {"06   24-12-31   23:59:58    65:Poza zakresem", true, 5, 0},
        {"06   24-12-31   23:59:58", true, 5, 0},
        {std::string(85, '-'), false, 0, 0},
        {"41   00-00-00   00:00:00    01:", false, 0, 0},
        {"00   00-00-00   00:00:00    01:", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int event = 0;
        int cause = 0;
        EXPECT_EQ(ParseEventReportLine(c.line, event, cause), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(event, c.event) << c.line;
            EXPECT_EQ(cause, c.cause) << c.line;
        }
    }
}

// Spaces are trimmed before and after a single trailing dash is dropped, so "a --" keeps one dash
// and " a - " becomes "a".
TEST(TrimTrailingDash, DropsOneDashBetweenTrims)
{
    for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
             {" a - ", "a"}, {"a --", "a -"}, {"-", ""}, {"a", "a"}, {"", ""}}) {
        std::string text = in;
        TrimTrailingDash(text);
        EXPECT_EQ(text, out) << in;
    }
}

}  // namespace
