/*
 * Converts TUsTime's calendar fields to and from three forms: COMTRADE date and time texts, a
 * count of microseconds since 0001-01-01, and the platform's day-based date-time value.
 * ToMicroseconds and FromMicroseconds are the hub that GetDateTime, SetDateTime and
 * AddMicroseconds go through, shifting by the day offsets defined here. The parsers reset their
 * fields before any check, so a text that throws leaves that half of the target zero and not
 * valid.
 */
#include "recorder/UsTime.h"

#include "platform/DateTime.h"
#include "platform/SysUtils.h"
#include "recorder/RecorderError.h"

#include <fmt/printf.h>

#include <cmath>
#include <vector>

namespace {

constexpr std::int64_t UsPerSecond = 1'000'000;
constexpr std::int64_t UsPerDay = 86'400 * UsPerSecond;
// Days from 0001-01-01 to 1899-12-30, the zero of a platform date-time value.
constexpr std::int64_t DateTimeEpochDays = 693593;

// Splits at any separator character and drops empty pieces, so "1//2000" gives "1" and "2000", and
// a text of only separators gives no pieces.
std::vector<std::string_view> SplitAny(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
            if (i > start)
                pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// Days since 0001-01-01 of a proleptic Gregorian date, and back.
constexpr std::int64_t UnixEpochDays = 719162;

// Adds UnixEpochDays to the platform's day count to move it onto the 0001-01-01 origin;
// CivilFromDays subtracts it again.
std::int64_t DaysFromCivil(int y, int m, int d)
{
    return platform::DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) + UnixEpochDays;
}

void CivilFromDays(std::int64_t days, int& y, int& m, int& d)
{
    platform::CivilFromDays(days - UnixEpochDays, y, m, d);
}

// True when every trimmed piece parses as 0, and also when there are no pieces at all, so
// "00.00.0000" counts as no date.
bool AllZero(const std::vector<std::string_view>& pieces)
{
    for (std::string_view piece : pieces) {
        int value = 0;
        if (!platform::TryStrToInt(platform::Trim(piece), value) || value != 0)
            return false;
    }
    return true;
}

} // namespace

void TUsTime::ParseDate(TUsTime& target, unsigned revisionYear, std::string_view text)
{
    target.Year = target.Month = target.Day = 0;
    target.DateValid = false;
    const auto pieces = SplitAny(text, "-./:");
    // An empty or all-zero date is not an error: it leaves zeros and DateValid false.
    if (platform::Trim(text).empty() || AllZero(pieces))
        return;
    const auto fail = [&] { throw ERecorderError(std::string(text) + " is not valid date"); };
    // Pieces past the third are ignored.
    if (pieces.size() < 3)
        fail();
    int day = 0, month = 0, year = 0;
    if (!platform::TryStrToInt(pieces[0], day) || !platform::TryStrToInt(pieces[1], month) ||
        !platform::TryStrToInt(pieces[2], year))
        fail();
    // A year written with fewer than four characters keeps only its last two digits: "99" gives
    // 1999, "07" gives 2007 and "50" gives 2050.
    if (pieces[2].size() < 4) {
        year %= 100;
        year += year <= 50 ? 2000 : 1900;
    }
    // With revision year 0 or 1, "03/04/2001" yields day 4 and month 3 after the swap, while a
    // first value of 13 or more stays the day.
    if (revisionYear <= 1 && day <= 12)
        std::swap(day, month);
    // The check runs after the swap, so "31/02/2001" fails because February has no day 31.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > platform::DaysInMonth(year, month))
        fail();
    target.Year = static_cast<std::uint16_t>(year);
    target.Month = static_cast<std::uint16_t>(month);
    target.Day = static_cast<std::uint16_t>(day);
    target.DateValid = true;
}

void TUsTime::ParseTime(TUsTime& target, unsigned, std::string_view text)
{
    target.Hour = target.Minute = target.Second = 0;
    target.Microseconds = 0;
    target.TimeValid = false;
    if (platform::Trim(text).empty())
        return;
    std::string s(text);
    int meridiem = 0;  // 1 AM, 2 PM
    // " PM" is searched for first, and only the first mark found is cut out together with its
    // three characters.
    for (const auto& [mark, kind] : {std::pair{" PM", 2}, std::pair{" AM", 1}}) {
        if (const auto at = s.find(mark); at != std::string::npos) {
            s = s.substr(0, at) + s.substr(at + 3);
            meridiem = kind;
            break;
        }
    }
    const auto fail = [&] { throw ERecorderError(s + " is not valid Time"); };
    const auto pieces = SplitAny(s, "./:");
    // Four pieces are required, so a time without a fraction, such as "10:20:30", fails.
    if (pieces.size() < 4)
        fail();
    int hour = 0, minute = 0, second = 0;
    if (!platform::TryStrToInt(platform::Trim(pieces[0]), hour) ||
        !platform::TryStrToInt(platform::Trim(pieces[1]), minute) ||
        !platform::TryStrToInt(platform::Trim(pieces[2]), second))
        fail();
    const std::string fraction = platform::Trim(pieces[3]);
    if (fraction.empty())
        fail();
    std::int32_t micro = 0;
    // The fraction is read as exactly six digits, padded with '0': "5" gives 500000 and "000123"
    // gives 123. Digits past the sixth are checked but dropped, so "1234567" gives 123456.
    for (std::size_t i = 0; i < 6; ++i) {
        char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9')
            fail();
        micro = micro * 10 + (c - '0');
    }
    for (std::size_t i = 6; i < fraction.size(); ++i)
        if (fraction[i] < '0' || fraction[i] > '9')
            fail();
    // " PM" adds 12 hours and " AM" none; 12 AM is midnight and 12 PM noon.
    if (meridiem == 1 && hour == 12)
        hour = 0;
    else if (meridiem == 2 && hour != 12)
        hour += 12;
    // The check runs after the AM/PM shift: "1:00:00.0 PM" gives hour 13, while "13:00:00.0 PM"
    // gives 25 and fails. A second of 60 fails as well.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        fail();
    target.Hour = static_cast<std::uint16_t>(hour);
    target.Minute = static_cast<std::uint16_t>(minute);
    target.Second = static_cast<std::uint16_t>(second);
    target.Microseconds = micro;
    target.TimeValid = true;
}

TUsTime TUsTime::Make(int year, int month, int day, int hour, int minute, int second,
                      int microseconds)
{
    // A default TUsTime is all zero with both flags false. Any out-of-range part returns it
    // unchanged, so 2001-02-29 gives the "not given" time.
    TUsTime t;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > platform::DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59 || microseconds < 0 || microseconds > 999999)
        return t;
    t.Year = static_cast<std::uint16_t>(year);
    t.Month = static_cast<std::uint16_t>(month);
    t.Day = static_cast<std::uint16_t>(day);
    t.Hour = static_cast<std::uint16_t>(hour);
    t.Minute = static_cast<std::uint16_t>(minute);
    t.Second = static_cast<std::uint16_t>(second);
    t.Microseconds = microseconds;
    t.DateValid = t.TimeValid = true;
    return t;
}

std::string TUsTime::ToString() const
{
    // The %.02u precision pads with zeros: 5 March 2001 at 07:08:09 plus 10 microseconds prints
    // "05/03/2001,07:08:09.000010".
    return fmt::sprintf("%.02u/%.02u/%.04u,%.02u:%.02u:%.02u.%.06u", Day, Month, Year, Hour, Minute,
                        Second, static_cast<unsigned>(Microseconds));
}

bool TUsTime::ToMicroseconds(std::int64_t& value) const
{
    // Only the date is checked here. Hour, minute, second and microseconds are used as they are,
    // so an out-of-range time still produces a value.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 ||
        Day > platform::DaysInMonth(Year, Month))
        return false;
    // For 0001-01-01 00:00:01 this is 0 * UsPerDay + 1 * 1000000.
    value = DaysFromCivil(Year, Month, Day) * UsPerDay +
            ((Hour * 60 + Minute) * 60 + Second) * UsPerSecond + Microseconds;
    return true;
}

void TUsTime::FromMicroseconds(std::int64_t value)
{
    // Division truncates toward zero, so a negative remainder is moved into the previous day: -1
    // gives day -1 and rest 86399999999, which is 23:59:59.999999. DateValid and TimeValid are
    // left as they were.
    std::int64_t days = value / UsPerDay;
    std::int64_t rest = value % UsPerDay;
    if (rest < 0) {
        rest += UsPerDay;
        --days;
    }
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    Year = static_cast<std::uint16_t>(y);
    Month = static_cast<std::uint16_t>(m);
    Day = static_cast<std::uint16_t>(d);
    const std::int64_t seconds = rest / UsPerSecond;
    Hour = static_cast<std::uint16_t>(seconds / 3600);
    Minute = static_cast<std::uint16_t>(seconds / 60 % 60);
    Second = static_cast<std::uint16_t>(seconds % 60);
    Microseconds = static_cast<std::int32_t>(rest % UsPerSecond);
}

platform::TDateTime TUsTime::GetDateTime() const
{
    std::int64_t us = 0;
    // Unlike ToMicroseconds, this also checks the time fields.
    if (!ToMicroseconds(us) || Hour > 23 || Minute > 59 || Second > 59 || Microseconds < 0 ||
        Microseconds > 999999)
        throw ERecorderError("Invalid argument to date encode");
    // Shifts the origin to 1899-12-30 and counts days with a fraction: 1899-12-31 06:00 gives
    // 1.25.
    return static_cast<double>(us - DateTimeEpochDays * UsPerDay) / static_cast<double>(UsPerDay);
}

void TUsTime::SetDateTime(platform::TDateTime value)
{
    // The value is rounded to the nearest microsecond before the range check. The lower bound is
    // 0001-01-01 00:00, and NaN or infinity is rejected.
    const double us = std::round(value * static_cast<double>(UsPerDay));
    if (!std::isfinite(us) || us < -static_cast<double>(DateTimeEpochDays * UsPerDay) ||
        us > 2958466.0 * static_cast<double>(UsPerDay))
        throw ERecorderError("Invalid argument to date decode");
    FromMicroseconds(static_cast<std::int64_t>(us) + DateTimeEpochDays * UsPerDay);
}

void TUsTime::AddMicroseconds(std::int64_t shift)
{
    std::int64_t us = 0;
    // A zero shift, or a date that is not a calendar date, leaves the time untouched.
    if (shift == 0 || !ToMicroseconds(us))
        return;
    // A result before 0001-01-01 or from 10000-01-01 on is dropped and the time stays as it was.
    // Otherwise, 2001-12-31 23:59:59.999999 plus 1 becomes 2002-01-01 00:00:00.000000.
    const std::int64_t limit = DaysFromCivil(10000, 1, 1) * UsPerDay;
    const std::int64_t moved = us + shift;
    if (moved < 0 || moved >= limit)
        return;
    FromMicroseconds(moved);
}
