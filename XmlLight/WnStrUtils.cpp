/*
 * Parses and formats a fixed-column date-time text, and parses dotted IPv4 addresses.
 * TryStrToDateTimeEx reads fields at fixed character positions with ParseField and ParseFraction
 * and leaves the range checks to platform::TryEncodeDateTime. StrToDateTimeEx wraps it and returns
 * 0 on failure, and DateTimeToStrEx writes the same layout with '.' and ':'.
 */
#include "XmlLight/WnStrUtils.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/Utf8.h"

namespace {

bool IsSeparator(char c) { return c == ',' || c == '-' || c == '.' || c == '/' || c == ':'; }

// Leading blanks, at least one digit, and trailing blanks only where the text was padded.
bool ParseField(std::string_view text, bool trailingBlanks, int& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::size_t digits = i;
    int v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        v = v * 10 + (text[i++] - '0');
    // A field needs at least one digit, so a field of blanks fails. Fields are at most four
    // characters, so v cannot overflow.
    if (i == digits)
        return false;
    // Trailing blanks are allowed only for seconds, where the padding to 23 characters can fill
    // the field: "...:5" becomes "5 " and reads as 5.
    while (trailingBlanks && i < text.size() && text[i] == ' ')
        ++i;
    if (i != text.size())
        return false;
    value = v;
    return true;
}

// Digits of a fraction of a second, padded with blanks: "5" is 500 ms, "12" 120 ms.
bool ParseFraction(std::string_view text, int& milliseconds)
{
    int value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    // Digits must come first and only blanks may follow, so "5 x" fails.
    if (i == 0 || text.find_first_not_of(' ', i) != std::string_view::npos)
        return false;
    // Each remaining blank stands for a missing digit: "5  " gives 5, then 50, then 500.
    for (; i < text.size(); ++i)
        value *= 10;
    milliseconds = value;
    return true;
}

} // namespace

bool TryStrToDateTimeEx(std::string_view text, platform::TDateTime& value)
{
    value = 0;
    // One byte per character, so that positions count characters; anything beyond ASCII
    // can be neither a digit nor a separator.
    std::string s;
    std::size_t pos = 0;
    char32_t c = 0;
    // Reading stops after 23 characters, the length of the full layout. Anything longer is
    // ignored, and a shorter text is padded with blanks.
    while (s.size() < 23 && platform::Utf8Next(text, pos, c))
        s += c < 0x80 ? static_cast<char>(c) : '\x7F';
    s.resize(23, ' ');
    // Positions are one-based, as in the layout: at(5) is the character after the year.
    auto at = [&](int position) { return s[static_cast<std::size_t>(position - 1)]; };
    auto field = [&](int first, int count) {
        return std::string_view(s).substr(static_cast<std::size_t>(first - 1),
                                          static_cast<std::size_t>(count));
    };

    if (!IsSeparator(at(5)) || !IsSeparator(at(8)) || !IsSeparator(at(14)) || at(11) != ' ')
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    if (!ParseField(field(1, 4), false, year) || !ParseField(field(6, 2), false, month) ||
        !ParseField(field(9, 2), false, day) || !ParseField(field(12, 2), false, hour) ||
        !ParseField(field(15, 2), false, minute))
        return false;
    // Seconds and milliseconds that do not convert count as 0.
    if (IsSeparator(at(17)) && !ParseField(field(18, 2), true, second))
        second = 0;
    if (IsSeparator(at(20)) && !ParseFraction(field(21, 3), millisecond))
        millisecond = 0;
    platform::TDateTime result = 0;
    if (!platform::TryEncodeDateTime(year, month, day, hour, minute, second, millisecond, result))
        return false;
    value = result;
    return true;
}

platform::TDateTime StrToDateTimeEx(std::string_view text)
{
    platform::TDateTime value = 0;
    TryStrToDateTimeEx(text, value);
    return value;
}

std::string DateTimeToStrEx(platform::TDateTime value)
{
    platform::DateTimeParts p;
    // Zero stands for no value here, matching what StrToDateTimeEx returns on failure.
    if (value == 0 || std::isnan(value) || !platform::TryDecodeDateTime(value, p))
        return "????.??.?? ??:??:??.???";
    return fmt::format("{:04}.{:02}.{:02} {:02}:{:02}:{:02}.{:03}", p.year, p.month, p.day,
                       p.hour, p.minute, p.second, p.millisecond);
}

bool StrToIP4Addr(std::string_view text, std::uint32_t& address)
{
    std::uint32_t result = 0;
    std::size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.', pos);
        const std::string_view piece =
            text.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        if (piece.empty())
            return false;
        unsigned v = 0;
        for (const char ch : piece) {
            if (ch < '0' || ch > '9')
                return false;
            v = v * 10 + static_cast<unsigned>(ch - '0');
            // The value is checked after each digit, so no long piece can overflow v. Leading
            // zeros pass, so "007" reads as 7.
            if (v > 255)
                return false;
        }
        // Part 0 fills the lowest byte: a.b.c.d gives a | b<<8 | c<<16 | d<<24.
        result |= v << (8 * part);
        if (dot == std::string_view::npos) {
            // A text with fewer than four parts fails.
            if (part != 3)
                return false;
            break;
        }
        pos = dot + 1;
    }
    address = result;
    return true;
}
