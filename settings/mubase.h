#pragma once
// The date-time text "dd/mm/yyyy,hh:mm:ss.zzzzzz" (day first, six digits of microseconds) both
// ways, with a record that keeps the microseconds apart; and the dictionary's time-unit names.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

struct TCmtrDateTimeRec {
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    double Microseconds = 0;  // 0 <= value < 1000000
};

// Revisions 0 and 1 read the date month first when its first part is at most 12; every other
// revision reads it day first. The Try routines never throw; they give an error text.
bool TryCmtrStrToDateRec(std::uint16_t revision, std::string_view text, TCmtrDateTimeRec& rec,
                         std::string& error);
// Sets the time fields only.
bool TryCmtrStrToTimeRec(std::uint16_t revision, std::string_view text, TCmtrDateTimeRec& rec,
                         std::string& error);
bool TryCmtrStrToDateTimeRec(std::uint16_t revision, std::string_view text,
                             TCmtrDateTimeRec& rec, std::string& error);
bool TryCmtrStrToDateTime(std::string_view text, std::uint16_t revision,
                          platform::TDateTime& value, std::string& error);
bool TryCmtrStrToDateTimeExt(std::string_view text, std::uint16_t revision, long double& value,
                             std::string& error);
// Throws std::runtime_error "CmtrStrToDateTime: " + the error text.
platform::TDateTime CmtrStrToDateTime(std::string_view text, std::uint16_t revision);

bool TryCmtrRecToDate(const TCmtrDateTimeRec& rec, platform::TDateTime& value);
bool TryCmtrRecToTime(const TCmtrDateTimeRec& rec, platform::TDateTime& value);
// Throw std::runtime_error "invalid cmtr date" / "invalid cmtr time".
platform::TDateTime CmtrRecToDate(const TCmtrDateTimeRec& rec);
platform::TDateTime CmtrRecToTime(const TCmtrDateTimeRec& rec);
platform::TDateTime CmtrRecToDateTime(const TCmtrDateTimeRec& rec);

std::string FormatCmtrDate(unsigned year, unsigned month, unsigned day);
std::string FormatCmtrTime(unsigned hour, unsigned minute, unsigned second,
                           unsigned microseconds);
// The value is rounded to whole microseconds once; a time that rounds to midnight moves the
// date to the next day. The revision does not change the layout. Throw std::invalid_argument
// for a value outside the calendar.
std::string CmtrDateToStr(std::uint16_t revision, platform::TDateTime value);
std::string CmtrTimeToStr(std::uint16_t revision, platform::TDateTime value);
std::string CmtrDateTimeToStr(std::uint16_t revision, platform::TDateTime value);

double DaysToMSecs(double days);
// The value without its fraction of a second.
platform::TDateTime TruncToSeconds(platform::TDateTime value);

// Time-unit names: rows by form, columns by unit.
enum TTimeUnitForm { tufSingular, tufSingularShort, tufPlural, tufPluralShort, tufGenitive,
                     tufGenitiveShort };
enum TTimeUnit { tuYear, tuMonth, tuWeek, tuDay, tuHour, tuMinute, tuSecond, tuMSec, tuUSec,
                 tuNSec };
using TTimeUnitNameTable = std::array<std::array<std::string, 10>, 6>;
const TTimeUnitNameTable& TimeUnitNameTable();
// Refills the table from the group "MuBase" when the dictionary's language changed.
void UpdateTimeUnitNames();

// Number and date format of the recordings' texts, for callers.
struct TCmtrFormatSettings {
    char DecimalSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongTimeFormat = "HH:mm:ss";
};
const TCmtrFormatSettings& CmtrFormatSettings();
void InitCmtrFormatSettings();

inline constexpr std::string_view CmtrCrLf = "\r\n";
inline constexpr std::array<std::string_view, 5> CmtrSizePrefixes = {"", "k", "M", "G", "T"};

// Unit start-up: format settings, the group "MuBase" with its texts, the time-unit table.
void InitMuBase();
