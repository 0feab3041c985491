/*
 * Converts between calendar dates with times and double day counts based at 1899-12-30, and reads
 * the local clock. DaysFromCivil and CivilFromDays map dates to and from day counts based at
 * 1970-01-01, working in 400-year eras. The encoders check the fields, convert them and add
 * kUnixOffset. TryDecodeDateTime rounds the time once, carries a rounded-up midnight into the next
 * day, checks the day range and splits the result; the throwing forms and Now wrap the Try forms.
 */
#include "platform/DateTime.h"

#include "platform/SysUtils.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace platform {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// Day numbers of 0001-01-01 and 9999-12-31.
constexpr std::int64_t kMinDay = -693593;
constexpr std::int64_t kMaxDay = 2958465;
// Days from 1970-01-01 back to 1899-12-30.
constexpr std::int64_t kUnixOffset = 25569;

} // namespace

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts January and February at the end of the previous
    // year, so a leap day is always the last day of its year. Example: 2000-02-29 becomes year
    // 1999, month index 11, day of year (153*11+2)/5 + 28 = 365.
    y -= m <= 2;
    // Floor division for negative years; each era is 400 years of 146097 days, so yoe stays in
    // 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Subtracting 719468 makes 1970-01-01 day 0: that date gives era 4 and doe 135080, and
    // 4*146097 + 135080 = 719468.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Months counted from March are mapped back to 1..12, and January and February move into the
    // next year, which undoes the shift in DaysFromCivil.
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // Example: 1900-01-01 is day -25567 from 1970-01-01; adding 25569 gives 2.0, since 1899-12-30
    // is 0.
    value = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                kUnixOffset);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return false;
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    value = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
    return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       TDateTime& value)
{
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, millisecond, time))
        return false;
    // Before 1899-12-30 the time counts away from zero, so the fraction's magnitude is the time.
    value = date >= 0 ? date + time : date - time;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value))
        throw std::invalid_argument("Invalid argument to date encode");
    return value;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    TDateTime value = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, value))
        throw std::invalid_argument("Invalid argument to time encode");
    return value;
}

bool TryDecodeDateTime(TDateTime value, DateTimeParts& parts)
{
    // The magnitude check keeps the conversion of the integral part to a 64-bit integer in range;
    // the exact day range is checked after the carry.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return false;
    // The integral part is the day whatever the sign; the fraction's magnitude, rounded to whole
    // milliseconds once, is the time. A time that rounds up to 24:00 is 00:00 of the next
    // calendar day, for days before the epoch as well.
    const double integral = std::trunc(value);
    std::int64_t dayNumber = static_cast<std::int64_t>(integral);
    std::int64_t time = 0;
    // Example: 2.9999999999 gives 86399999.99 ms, which rounds to 86400000, so the time becomes 0
    // and the day 3, which is 1900-01-02 00:00:00.000.
    if (!TryRound(std::fabs(value - integral) * static_cast<double>(kMsPerDay), time))
        return false;
    if (time >= kMsPerDay) {
        time -= kMsPerDay;
        ++dayNumber;
    }
    if (dayNumber < kMinDay || dayNumber > kMaxDay)
        return false;

    // Every failing return comes before this point, and the parts are filled in a local, so a
    // failed call leaves parts unchanged.
    DateTimeParts out;
    // The day number counts from 1899-12-30, so kUnixOffset is taken off for the 1970-based
    // conversion.
    CivilFromDays(dayNumber - kUnixOffset, out.year, out.month, out.day);
    out.millisecond = static_cast<int>(time % 1000);
    time /= 1000;
    out.second = static_cast<int>(time % 60);
    time /= 60;
    out.minute = static_cast<int>(time % 60);
    out.hour = static_cast<int>(time / 60);
    parts = out;
    return true;
}

DateTimeParts DecodeDateTime(TDateTime value)
{
    DateTimeParts parts;
    if (!TryDecodeDateTime(value, parts))
        throw std::invalid_argument("Invalid date-time value");
    return parts;
}

TDateTime Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    TDateTime value = 0;
    TryEncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(now.tv_nsec / 1000000), value);
    return value;
}

} // namespace platform
