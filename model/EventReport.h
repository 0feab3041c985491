#pragma once
// The event report: the lines of the list on the tab "Zdarzenia", which the printout prints too.

#include <string>
#include <vector>

#include "model/KvoEventsState.h"
#include "model/KvoNameTables.h"

// The texts of the report's header.
struct TEventReportHeader {
    std::string deviceType;    // the type of the controller
    std::string serialNumber;  // the serial number of the controller the register is of
    std::string kvoDate, kvoTime;  // the controller's clock at the read
    std::string pcDate, pcTime;    // the PC's clock at the read
};

// Lines of the header before the first event line.
inline constexpr int EventReportHeaderLines = 9;

// The header, then one line per set cause (or one line saying there is none) of records 39 down
// to 0, then a closing rule.
std::vector<std::string> EventReportLines(const TEventRegister& events, const TKvoNameTables& names,
                                          const TEventReportHeader& header);

// The record (0 to 39) and cause (0 to 63) of an event line of the report; a line without a
// cause number gives cause 0. False for a line that names no record.
bool ParseEventReportLine(const std::string& line, int& eventIndex, int& causeIndex);

