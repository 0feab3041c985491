#pragma once
// TUsTime: a calendar date and time of day with microsecond resolution, with the date and
// time texts of a COMTRADE configuration file.

#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

class TUsTime {
public:
    std::uint16_t Year = 0;
    std::uint16_t Month = 0;
    std::uint16_t Day = 0;
    std::uint16_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Second = 0;
    std::int32_t Microseconds = 0;
    bool DateValid = false;
    bool TimeValid = false;

    // Day, month and year separated by '-', '.', '/' or ':'. A year of fewer than four
    // characters is two-digit (0..50 -> 2000..2050, 51..99 -> 1951..1999). With revision year 0
    // or 1 a first value of 12 or less is the month. An empty or all-zero text leaves the date
    // "not given" (zero, DateValid false); any other failure throws "<text> is not valid date".
    static void ParseDate(TUsTime& target, unsigned revisionYear, std::string_view text);
    // Hours, minutes, seconds and a fraction of a second separated by '.', '/' or ':', with an
    // optional " AM" or " PM". The fraction is padded or cut to six digits. An empty text leaves
    // the time "not given"; a failure throws "<text> is not valid Time".
    static void ParseTime(TUsTime& target, unsigned revisionYear, std::string_view text);

    // A time of these parts, or one "not given" (all zero) when they are no valid date and time.
    static TUsTime Make(int year, int month, int day, int hour, int minute, int second,
                        int microseconds);

    // "dd/mm/yyyy,hh:mm:ss.uuuuuu".
    std::string ToString() const;

    // Days since 1899-12-30 with the microseconds; throws ERecorderError on an invalid date.
    platform::TDateTime GetDateTime() const;
    void SetDateTime(platform::TDateTime value);

    // Moves the time by `shift` microseconds, carrying into seconds, days, months and years.
    // A time whose date is not a calendar date is left as it is.
    void AddMicroseconds(std::int64_t shift);

    // Microseconds since 0001-01-01 00:00; false when the date is not a calendar date.
    bool ToMicroseconds(std::int64_t& value) const;
    void FromMicroseconds(std::int64_t value);

    bool operator==(const TUsTime&) const = default;
};
