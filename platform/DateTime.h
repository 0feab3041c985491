#pragma once
// Date-time values as days since 1899-12-30 00:00 in a double. The integral part is the day,
// the absolute value of the fractional part the time of day: -1.25 is 1899-12-29 06:00.
// Decoding rounds the time to whole milliseconds once and splits that integer, so a time that
// rounds up carries into the next second and the next calendar day.

#include <cstdint>
#include <string>

namespace platform {

using TDateTime = double;

struct DateTimeParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d);
void CivilFromDays(std::int64_t z, int& year, int& month, int& day);

bool IsLeapYear(int year);
// 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// Year 1..9999, month 1..12, day within the month.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
// Hour 0..23, minute 0..59, second 0..59, millisecond 0..999.
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, TDateTime& value);

// As the Try forms; throw std::invalid_argument on a value outside the ranges.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);

// Fails for not-a-number and for values outside 0001-01-01 .. 9999-12-31 23:59:59.999.
bool TryDecodeDateTime(TDateTime value, DateTimeParts& parts);
// As TryDecodeDateTime; throws std::invalid_argument on failure.
DateTimeParts DecodeDateTime(TDateTime value);

// The local date and time now, to the millisecond.
TDateTime Now();

} // namespace platform
