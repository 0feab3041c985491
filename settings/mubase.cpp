/*
 * Converts the day-first date-time text to and from date-time values. Parsing splits the text into
 * parts and reads them, with range checks, into a TCmtrDateTimeRec; the date and the time are then
 * encoded separately and joined. Formatting splits a value once into whole days and microseconds,
 * so the date and time texts agree on rounding. One function-local state holds the time-unit name
 * table, the language it was filled for, and the format settings. InitMuBase registers the
 * "MuBase" texts and fills the table; UpdateTimeUnitNames refills it only when the dictionary's
 * language changes.
 */
#include "settings/mubase.h"

#include <fmt/printf.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "XmlLight/LangUnit.h"
#include "device/VersionListUnit.h"
#include "platform/SysUtils.h"

namespace {

constexpr std::string_view kGroup = "MuBase";
// Microseconds per day, 86400 times 1000000 as a 64-bit product, since 86400000000 does not fit in
// a 32-bit int.
constexpr std::int64_t kUsPerDay = 86400LL * 1000000;

// Columns follow TTimeUnit and the suffixes follow TTimeUnitForm, because the name table is
// indexed by those enum values.
constexpr std::array<std::string_view, 10> kUnitKeys = {
    "YEAR", "MONTH", "WEEK", "DAY", "HOUR", "MINUTE", "SECOND", "MSEC", "USEC", "NSEC"};
constexpr std::array<std::string_view, 6> kFormSuffixes = {"",   "_SHORT", "S", "S_SHORT",
                                                           "S_GENIT", "S_GENIT_SHORT"};

// The 60 unit names, form by form as the table's rows run.
constexpr std::array<std::array<std::string_view, 10>, 6> kUnitTexts = {{
    {"rok", "miesięc", "tydzień", "dzień", "godzina", "minuta", "sekunda", "milisekunda",
     "mikrosekunda", "nanosekundy"},
    {"r", "msc", "tydz", "d", "h", "min", "s", "ms", "us", "ns"},
    {"lata", "miesięce", "tygodnie", "dni", "godziny", "minuty", "sekundy", "milisekundy",
     "mikrosekundy", "nanosekundy"},
    {"lata", "mies", "tyg", "dni", "godz", "min", "s", "ms", "us", "ns"},
    {"lat", "miesięcy", "tygodni", "dni", "godzin", "minut", "sekund", "milisekund",
     "mikrosekund", "nanosekund"},
    {"lat", "m", "tyg", "d", "g", "min", "s", "ms", "us", "ns"},
}};

// language records which dictionary language the table was last filled for; an empty value never
// counts as a match, so the table is then refilled on each update.
struct UnitState {
    TTimeUnitNameTable table;
    std::string language;
    TCmtrFormatSettings formatSettings;
};

UnitState& State()
{
    // Built on first use, so the state exists whichever start-up or lookup function reaches it
    // first.
    static UnitState state;
    return state;
}

// Form 2 (suffix "S") with unit 3 ("DAY") gives "DAYS"; form 1 with unit 0 gives "YEAR_SHORT".
std::string UnitKey(std::size_t form, std::size_t unit)
{
    return std::string(kUnitKeys[unit]) + std::string(kFormSuffixes[form]);
}

// Pieces between any of the separators (and line ends), empty ones dropped; a piece in single
// or double quotes is kept whole, without its quotes.
std::vector<std::string> SplitParts(std::string_view text, std::string_view separators)
{
    std::vector<std::string> parts;
    std::string part;
    // Holds the opening quote character while inside a quoted piece; a quote opens one only at the
    // start of a piece, so with separator "," the text 'a,b' gives the single part a,b.
    char quote = 0;
    for (char c : text) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                part += c;
        } else if (part.empty() && (c == '"' || c == '\'')) {
            quote = c;
        } else if (separators.find(c) != std::string_view::npos || c == '\r' || c == '\n') {
            // Adjacent separators would give empty parts, which are dropped: "1//2" gives
            // {"1","2"}.
            if (!part.empty())
                parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    // The last piece has no separator after it; an unclosed quote keeps what was read so far.
    if (!part.empty())
        parts.push_back(std::move(part));
    return parts;
}

// A trimmed part of decimal digits only, read without narrowing.
bool ReadWhole(std::string_view part, std::int64_t& value)
{
    const std::string text = platform::Trim(part);
    // At most nine digits keeps the value below 10^9, so the multiply cannot overflow; " 07 "
    // gives 7, while "-1" and "1e3" fail.
    if (text.empty() || text.size() > 9)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Digits of a fraction of a second, scaled to microseconds exactly to six places.
bool ReadMicroseconds(std::string_view part, double& microseconds)
{
    const std::string text = platform::Trim(part);
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // The first six digits become whole microseconds, with zeros padding a short text: "5" gives
    // 500000 and "123" gives 123000.
    std::int64_t whole = 0;
    for (std::size_t i = 0; i < 6; ++i)
        whole = whole * 10 + (i < text.size() ? text[i] - '0' : 0);
    double rest = 0;
    // Digits past the sixth add a fraction of a microsecond: "1234567" gives 123456.7.
    if (text.size() > 6)
        platform::TryStrToFloat("0." + text.substr(6), rest, '.');
    microseconds = static_cast<double>(whole) + rest;
    return true;
}

// A value as whole days and microseconds of the day, rounded once; a time that rounds to
// midnight carries into the next calendar day (before 1899-12-30 as well).
void SplitValue(platform::TDateTime value, double& days, std::int64_t& microseconds)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        throw std::invalid_argument("Invalid date-time value");
    days = std::trunc(value);
    // The fraction is taken as a distance from the truncated day: -1.25 gives days -1 and
    // 21600000000 us, i.e. 06:00.
    microseconds = std::llround(std::fabs(value - days) * static_cast<double>(kUsPerDay));
    // Rounding can reach a full day: 0.999999999999999 gives 86400000000 us, which becomes day 1
    // and 0 us.
    if (microseconds >= kUsPerDay) {
        microseconds -= kUsPerDay;
        days += 1;
    }
}

platform::TDateTime JoinDateTime(platform::TDateTime date, platform::TDateTime time)
{
    // Negative dates subtract the time, matching the fabs split in SplitValue: date -2 and time
    // 0.25 give -2.25.
    return date >= 0 ? date + time : date - time;
}

} // namespace

// ---- parsing --------------------------------------------------------------------------------

bool TryCmtrStrToDateRec(std::uint16_t revision, std::string_view text, TCmtrDateTimeRec& rec,
                         std::string& error)
{
    // The whole record is reset first, so a failed parse leaves zeros, and the time fields stay
    // zero until the time parser fills them.
    rec = {};
    // Because '-', '.' and '/' are all separators, "12-03-2024", "12.03.2024" and "12/03/2024"
    // read alike; parts past the third are ignored.
    const std::vector<std::string> parts = SplitParts(text, "-./:");
    std::int64_t day = 0, month = 0, year = 0;
    // Day and month are both range-checked before any swap, so either order stays within 1..12
    // after swapping.
    bool ok = parts.size() >= 3 && ReadWhole(parts[0], day) && day >= 1 && day <= 31 &&
              ReadWhole(parts[1], month) && month >= 1 && month <= 12 &&
              ReadWhole(parts[2], year);
    if (ok) {
        // A year of fewer than four digits is windowed: 50 gives 2050, 51 gives 1951, and 123
        // keeps 23, giving 2023.
        if (platform::Trim(parts[2]).size() < 4) {
            year %= 100;
            year += year <= 50 ? 2000 : 1900;
        }
        // With revisions 0 and 1, "03/04/2024" is read as 4 March, while "13/04/2024" stays 13
        // April.
        if ((revision == 0 || revision == 1) && day <= 12)
            std::swap(day, month);
        // The encoded value is discarded; the call only checks that the date exists.
        platform::TDateTime ignored = 0;
        ok = platform::TryEncodeDate(static_cast<int>(year), static_cast<int>(month),
                                     static_cast<int>(day), ignored);
    }
    if (!ok) {
        error = std::string(text) + " is not valid date";
        return false;
    }
    rec.Year = static_cast<std::uint16_t>(year);
    rec.Month = static_cast<std::uint16_t>(month);
    rec.Day = static_cast<std::uint16_t>(day);
    return true;
}

bool TryCmtrStrToTimeRec(std::uint16_t, std::string_view text, TCmtrDateTimeRec& rec,
                         std::string& error)
{
    // The AM/PM marker is cut out of a copy before splitting; " PM" is searched for first, and
    // only upper case with a leading space is recognised.
    std::string copy(text);
    bool pm = false, am = false;
    if (const std::size_t pos = copy.find(" PM"); pos != std::string::npos) {
        copy.erase(pos, 3);
        pm = true;
    } else if (const std::size_t at = copy.find(" AM"); at != std::string::npos) {
        copy.erase(at, 3);
        am = true;
    }
    const std::vector<std::string> parts = SplitParts(copy, "./:");
    // Only the time fields are reset, so a date already parsed into rec survives.
    rec.Hour = rec.Minute = rec.Second = 0;
    rec.Microseconds = 0;

    std::int64_t hour = 0;
    // The hour is checked before the AM/PM shift, so "11:30 PM" gives 23 and "12:00 AM" gives 0.
    if (parts.size() < 2 || platform::Trim(parts[0]).size() > 2 || !ReadWhole(parts[0], hour) ||
        hour > 23) {
        error = "invalid hour " + copy;
        return false;
    }
    // 12 AM is midnight and 12 PM noon.
    if (pm && hour != 12)
        hour += 12;
    else if (am && hour == 12)
        hour = 0;
    std::int64_t minute = 0, second = 0;
    double microseconds = 0;
    // hour < 24 catches a PM shift past midnight: "13:00 PM" becomes 25 and fails. Seconds and
    // microseconds are optional, so "10:15" gives 10:15:00.
    const bool ok = hour < 24 && ReadWhole(parts[1], minute) && minute < 60 &&
                    (parts.size() < 3 || (ReadWhole(parts[2], second) && second < 60)) &&
                    (parts.size() < 4 || ReadMicroseconds(parts[3], microseconds));
    if (!ok) {
        error = copy + " is not valid Time";
        return false;
    }
    rec.Hour = static_cast<std::uint16_t>(hour);
    rec.Minute = static_cast<std::uint16_t>(minute);
    rec.Second = static_cast<std::uint16_t>(second);
    rec.Microseconds = microseconds;
    return true;
}

bool TryCmtrStrToDateTimeRec(std::uint16_t revision, std::string_view text,
                             TCmtrDateTimeRec& rec, std::string& error)
{
    // The date is the text before the first comma and the time the text after it; the date is
    // parsed first, so its reset of rec cannot wipe the time fields.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        error = "missing comma, expected input format: dd/mm/yyyy,hh:mm:ss.zzzzzz";
        return false;
    }
    return TryCmtrStrToDateRec(revision, text.substr(0, comma), rec, error) &&
           TryCmtrStrToTimeRec(revision, text.substr(comma + 1), rec, error);
}

bool TryCmtrStrToDateTimeExt(std::string_view text, std::uint16_t revision, long double& value,
                             std::string& error)
{
    TCmtrDateTimeRec rec;
    platform::TDateTime date = 0, time = 0;
    if (!TryCmtrStrToDateTimeRec(revision, text, rec, error) || !TryCmtrRecToDate(rec, date))
        return false;
    platform::TryEncodeTime(rec.Hour, rec.Minute, rec.Second, 0, time);
    // Kept in long double so the microseconds are not rounded into a double day fraction; the time
    // is encoded from whole seconds and the microseconds are added separately.
    const long double t = time + static_cast<long double>(rec.Microseconds) / kUsPerDay;
    value = date >= 0 ? date + t : date - t;
    return true;
}

bool TryCmtrStrToDateTime(std::string_view text, std::uint16_t revision,
                          platform::TDateTime& value, std::string& error)
{
    TCmtrDateTimeRec rec;
    if (!TryCmtrStrToDateTimeRec(revision, text, rec, error))
        return false;
    value = CmtrRecToDateTime(rec);
    return true;
}

platform::TDateTime CmtrStrToDateTime(std::string_view text, std::uint16_t revision)
{
    platform::TDateTime value = 0;
    std::string error;
    if (!TryCmtrStrToDateTime(text, revision, value, error))
        throw std::runtime_error("CmtrStrToDateTime: " + error);
    return value;
}

// ---- record to value ------------------------------------------------------------------------

bool TryCmtrRecToDate(const TCmtrDateTimeRec& rec, platform::TDateTime& value)
{
    return platform::TryEncodeDate(rec.Year, rec.Month, rec.Day, value);
}

bool TryCmtrRecToTime(const TCmtrDateTimeRec& rec, platform::TDateTime& value)
{
    // The negated form also rejects a NaN microsecond value.
    if (!(rec.Microseconds >= 0 && rec.Microseconds < 1e6) ||
        !platform::TryEncodeTime(rec.Hour, rec.Minute, rec.Second, 0, value))
        return false;
    // 500000 us adds 500000/86400000000, about 5.787e-6 days.
    value += rec.Microseconds / static_cast<double>(kUsPerDay);
    return true;
}

platform::TDateTime CmtrRecToDate(const TCmtrDateTimeRec& rec)
{
    platform::TDateTime value = 0;
    if (!TryCmtrRecToDate(rec, value))
        throw std::runtime_error("invalid cmtr date");
    return value;
}

platform::TDateTime CmtrRecToTime(const TCmtrDateTimeRec& rec)
{
    platform::TDateTime value = 0;
    if (!TryCmtrRecToTime(rec, value))
        throw std::runtime_error("invalid cmtr time");
    return value;
}

platform::TDateTime CmtrRecToDateTime(const TCmtrDateTimeRec& rec)
{
    return JoinDateTime(CmtrRecToDate(rec), CmtrRecToTime(rec));
}

// ---- formatting -----------------------------------------------------------------------------

std::string FormatCmtrDate(unsigned year, unsigned month, unsigned day)
{
    // Precision pads with zeros: (2024, 3, 4) gives "04/03/2024".
    return fmt::sprintf("%.02u/%.02u/%.04u", day, month, year);
}

std::string FormatCmtrTime(unsigned hour, unsigned minute, unsigned second,
                           unsigned microseconds)
{
    // (1, 2, 3, 45) gives "01:02:03.000045".
    return fmt::sprintf("%.02u:%.02u:%.02u.%.06u", hour, minute, second, microseconds);
}

std::string CmtrDateToStr(std::uint16_t, platform::TDateTime value)
{
    double days = 0;
    std::int64_t microseconds = 0;
    SplitValue(value, days, microseconds);
    // Only the whole days after the carry are decoded, so a value rounding to midnight shows the
    // next date, agreeing with the 00:00:00 from CmtrTimeToStr.
    const platform::DateTimeParts parts = platform::DecodeDateTime(days);
    return FormatCmtrDate(static_cast<unsigned>(parts.year), static_cast<unsigned>(parts.month),
                          static_cast<unsigned>(parts.day));
}

std::string CmtrTimeToStr(std::uint16_t, platform::TDateTime value)
{
    double days = 0;
    std::int64_t us = 0;
    SplitValue(value, days, us);
    // The hour needs no modulo: SplitValue leaves us below kUsPerDay, so seconds / 3600 is at most
    // 23.
    const std::int64_t seconds = us / 1000000;
    return FormatCmtrTime(static_cast<unsigned>(seconds / 3600),
                          static_cast<unsigned>(seconds / 60 % 60),
                          static_cast<unsigned>(seconds % 60),
                          static_cast<unsigned>(us % 1000000));
}

std::string CmtrDateTimeToStr(std::uint16_t revision, platform::TDateTime value)
{
    // Both halves call SplitValue on the same value, so they share the same rounding and carry.
    return CmtrDateToStr(revision, value) + "," + CmtrTimeToStr(revision, value);
}

// 86400000 ms per day: 0.5 gives 43200000.
double DaysToMSecs(double days) { return days * 86400000.0; }

platform::TDateTime TruncToSeconds(platform::TDateTime value)
{
    if (value == 0)
        return 0;
    double days = 0;
    std::int64_t us = 0;
    SplitValue(value, days, us);
    // Integer division drops the sub-second part: 12:00:00.7 on day 1 gives 1 + 43200/86400 = 1.5.
    const double time = static_cast<double>(us / 1000000) / 86400.0;
    // Negative values subtract the time, as JoinDateTime does.
    return value < 0 ? days - time : days + time;
}

// ---- time-unit names ------------------------------------------------------------------------

const TTimeUnitNameTable& TimeUnitNameTable() { return State().table; }

void UpdateTimeUnitNames()
{
    const TXLangGroup* group = LangCfg().FindObject<TXLangGroup>(kGroup);
    // With no "MuBase" group the language is empty, so the table is refilled with not-found
    // markers on each call.
    const std::string language = group ? group->GetLanguage() : std::string();
    UnitState& state = State();
    if (!language.empty() && language == state.language)
        return;
    state.language = language;
    for (std::size_t form = 0; form < kUnitTexts.size(); ++form)
        for (std::size_t unit = 0; unit < kUnitKeys.size(); ++unit) {
            const std::string key = UnitKey(form, unit);
            // Without the group, each entry becomes a marker such as "!!Not found in
            // dictionary:MuBase\DAYS".
            state.table[form][unit] =
                group ? group->Translate(key)
                      : "!!Not found in dictionary:" + std::string(kGroup) + "\\" + key;
        }
}

const TCmtrFormatSettings& CmtrFormatSettings() { return State().formatSettings; }

void InitCmtrFormatSettings() { State().formatSettings = TCmtrFormatSettings{}; }

void InitMuBase()
{
    AddVersionInfo("$Id: mubase.cpp 1.0 $");
    InitCmtrFormatSettings();
    // Clearing the stored language forces the UpdateTimeUnitNames call at the end to refill the
    // table, even if the language equals the one from an earlier fill.
    State().language.clear();
    TXLangGroup* group = LangCfg().AddGroup(kGroup);
    // Registers all 60 unit names under the same UnitKey keys that UpdateTimeUnitNames later
    // translates.
    for (std::size_t form = 0; form < kUnitTexts.size(); ++form)
        for (std::size_t unit = 0; unit < kUnitKeys.size(); ++unit)
            group->AddItem(UnitKey(form, unit), kUnitTexts[form][unit]);
    group->AddItem("TXT_SAMP_TYPE_ANALOG", "Analogowe");
    group->AddItem("TXT_SAMP_TYPE_DIGITAL", "Cyfrowe");
    group->AddItem("TXT_NO_BYTES", "Bajtów");
    UpdateTimeUnitNames();
}
