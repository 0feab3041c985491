/*
 * Builds the lines of the event report and maps a report line back to its record and cause.
 * EventReportLines writes a nine-line header, then walks the records from index EventCount - 1
 * down to 0, giving each set cause bit one line whose tail DescribeEventChange fills.
 * ParseEventReportLine depends on that layout (a two-digit record number, three-blank gaps and
 * four blanks before the cause number), so both must change together.
 */
#include "model/EventReport.h"

#include <fmt/printf.h>

#include "model/EventChanges.h"
#include "model/KvoRoutines.h"
#include "platform/SysUtils.h"

namespace {

const std::string kRule(85, '-');

bool HasCause(const TEventRecord& record, int k)
{
    // Causes start at word 3, sixteen per word, low bit first: cause index 17 is bit 1 of word 4.
    return (record[3 + k / 16] >> (k % 16)) & 1u;
}

}  // namespace

std::vector<std::string> EventReportLines(const TEventRegister& events, const TKvoNameTables& names,
                                          const TEventReportHeader& header)
{
    std::vector<std::string> lines = {
        std::string(27, ' ') + "KVO : Rejestracja zdarzeń",
        kRule,
        header.deviceType + " nr fabr " + header.serialNumber,
        "Zdarzenia odczytano:",
        std::string(27, ' ') + "KVO: " + header.kvoDate + "  " + header.kvoTime,
        std::string(27, ' ') + "PC:  " + header.pcDate + "  " + header.pcTime,
        "",
        "Nr   Data       Czas        Zdarzenie",
        kRule,
    };
    for (int i = EventCount - 1; i >= 0; --i) {
        const TEventRecord& record = events[i];
        const std::string head = fmt::sprintf("%.2d", i + 1) + "   " + BcdDateText(record.data()) +
                                 "   " + BcdTimeText(record.data());
        // Words 3 to 6 hold all 64 cause bits; when all are zero the record still gets one line,
        // so every record appears in the report.
        if (record[3] == 0 && record[4] == 0 && record[5] == 0 && record[6] == 0) {
            lines.push_back(head + "    Nie ma żadnej informacji");
            continue;
        }
        for (int k = 0; k < EventCauseCount; ++k) {
            if (!HasCause(record, k))
                continue;
            std::string line = head + fmt::sprintf("    %.2d:%s", k + 1, names.CauseNames[k]);
            DescribeEventChange(events, names, i, k + 1, line);
            TrimTrailingDash(line);
            lines.push_back(std::move(line));
        }
    }
    lines.push_back(kRule);
    return lines;
}

bool ParseEventReportLine(const std::string& line, int& eventIndex, int& causeIndex)
{
    int number = 0;
    // A line whose first three characters are not a number from 1 to EventCount is rejected, such
    // as the column heading or a rule.
    if (!platform::TryStrToInt(platform::Trim(line.substr(0, 3)), number) || number < 1 ||
        number > EventCount)
        return false;
    eventIndex = number - 1;
    causeIndex = 0;
    // The head's gaps are three blanks and its date and time hold none: the first run of four
    // blanks comes before the cause number and its ':'.
    const std::size_t gap = line.find("    ", 3);
    if (gap == std::string::npos)
        return true;
    const std::size_t digits = line.find_first_not_of(' ', gap);
    const std::size_t colon = line.find(':', gap);
    int cause = 0;
    // colon > digits demands at least one character before the ':': "    12:Name" gives cause 12,
    // stored as index 11, while a no-information line has no ':' and keeps cause 0.
    if (digits != std::string::npos && colon != std::string::npos && colon > digits &&
        platform::TryStrToInt(std::string_view(line).substr(digits, colon - digits), cause) &&
        cause >= 1 && cause <= EventCauseCount)
        causeIndex = cause - 1;
    return true;
}
