/*
 * Helpers for settings files and port 2. They convert port-2 bit-rate and parity texts to and from
 * controller codes, check device addresses, format serial numbers and match them against file
 * names, and split file lines into columns at gaps of two or more blanks. They also take a leading
 * code off a line, write BCD dates and times as text, and give the program version. The column
 * functions share IsBlankAt, which is false past the end of a line, so every scan stops at the
 * end.
 */
#include "model/KvoRoutines.h"

#include "model/ControlNames.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "model/KvoNameTables.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

using platform::Trim;

#ifndef KVO_VERSION
// With no build definition the version text is empty.
#define KVO_VERSION ""
#endif

namespace {

bool ParseInt(const std::string& text, long long& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // One leading '+' is skipped because from_chars does not accept it; a lone "+" leaves nothing
    // and fails the first != last test.
    if (first != last && *first == '+')
        ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must be used, so "12a" fails; an empty text also fails.
    return ec == std::errc() && ptr == last && first != last;
}


}  // namespace

bool StrToBaudCode(const std::string& text, std::uint16_t& code)
{
    const std::string trimmed = Trim(text);
    for (std::size_t i = 0; i < Port2BaudNames.size(); ++i) {
        if (trimmed == Port2BaudNames[i]) {
            // The code is the table index plus 2: "1200" gives 2 and "19200" gives 6, which
            // matches BaudCodeToStr's 2..6 range.
            code = static_cast<std::uint16_t>(i + 2);
            return true;
        }
    }
    return false;
}

bool BaudCodeToStr(std::uint16_t code, std::string& text)
{
    if (code < 2 || code > 6)
        return false;
    text = Port2BaudNames[code - 2];
    return true;
}

bool StrToParityCode(const std::string& text, std::uint16_t& code)
{
    for (std::size_t i = 0; i < Port2ParityNames.size(); ++i) {
        if (platform::SameText(text, Port2ParityNames[i])) {
            // The table order is reversed: "Parzysta" gives 2, "Nieparzysta" gives 1 and "Brak"
            // gives 0; the text is matched with SameText.
            code = static_cast<std::uint16_t>(2 - i);
            return true;
        }
    }
    return false;
}

bool ParityCodeToStr(std::uint16_t code, std::string& text)
{
    if (code > 2)
        return false;
    text = Port2ParityNames[2 - code];
    return true;
}

bool StrToDeviceAddr(const std::string& text, std::uint8_t& address, std::string& err)
{
    long long value = 0;
    if (!ParseInt(Trim(text), value))
        value = 0;
    if (value < 1 || value > 247) {
        err = "adres, wartość " + text + " poza zakresem <1..247>";
        return false;
    }
    address = static_cast<std::uint8_t>(value);
    return true;
}

std::string VersionToStr(int version)
{
    if (version < 1 || version > 4)
        return {};
    return std::to_string(version);
}

std::string TrimTo20(const std::string& text)
{
    // Utf8Offset cuts at a character boundary after 20 characters, and the trim happens after the
    // cut, so leading blanks count toward the 20.
    return Trim(std::string_view(text).substr(0, platform::Utf8Offset(text, 20)));
}

std::string BiezaceCheckBoxName(int i)
{
    return ctl::StateBox(i);
}

std::string FormatDeviceNumber(std::int32_t serial)
{
    // Serial 0 or a negative serial gives "000"; 7 gives "007" and 1234 stays "1234".
    if (serial < 1)
        return "000";
    std::string digits = std::to_string(serial);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

namespace {

// The file name without folder and extension.
std::string BaseName(const std::string& fileName)
{
    return std::filesystem::path(fileName).stem().string();
}

}  // namespace

bool FileNameMatchesDeviceNumber(const std::string& fileName, std::int32_t serial)
{
    const std::string base = BaseName(fileName);
    const std::string number = FormatDeviceNumber(serial);
    // Serials above 999 format to four or more digits and so never match; "KVO007.txt" matches
    // serial 7.
    if (number.size() != 3 || base.size() < 3)
        return false;
    return base.compare(base.size() - 3, 3, number) == 0;
}

std::int32_t SerialNumberFromFileName(const std::string& fileName)
{
    const std::string base = BaseName(fileName);
    if (base.size() < 3)
        return 0;
    std::int32_t serial = 0;
    // Only the last three characters of the stem are read: "KVO042.txt" gives 42 and "KVOabc.txt"
    // gives 0.
    for (std::size_t i = base.size() - 3; i < base.size(); ++i) {
        if (base[i] < '0' || base[i] > '9')
            return 0;
        serial = serial * 10 + (base[i] - '0');
    }
    return serial;
}

bool IsBlankAt(std::size_t position, const std::string& line)
{
    return position < line.size() && (line[position] == ' ' || line[position] == '\t');
}

std::size_t BlankRunLength(const std::string& line, std::size_t position)
{
    std::size_t length = 0;
    while (IsBlankAt(position + length, line))
        ++length;
    return length;
}

namespace {

// The first run of at least MinLength blanks at or after From.
std::size_t FindBlankRunFrom(const std::string& line, std::size_t from, std::size_t minLength,
                             std::size_t& length)
{
    length = 0;
    std::size_t position = from;
    while (position < line.size()) {
        const std::size_t run = BlankRunLength(line, position);
        // The run > 0 test keeps a minLength of 0 from returning an empty run at a non-blank; the
        // scan then steps past the whole run or one character.
        if (run >= minLength && run > 0) {
            length = run;
            return position;
        }
        position += run > 0 ? run : 1;
    }
    return npos;
}

// The texts between gaps, in one pass over the line.
void SplitAtGaps(const std::string& line, std::vector<std::string>& fields)
{
    fields.clear();
    std::size_t start = 0;
    std::size_t length = 0;
    // Each gap is dropped and single blanks stay inside a field: "a b  c" gives "a b" and "c", and
    // "  a" gives an empty first field and then "a".
    for (std::size_t gap = FindBlankRunFrom(line, start, 2, length); gap != npos;
         gap = FindBlankRunFrom(line, start, 2, length)) {
        fields.push_back(line.substr(start, gap - start));
        start = gap + length;
    }
    // Text after the last gap becomes the last field; a trailing gap adds no empty field, so "a  "
    // gives only "a".
    if (start < line.size())
        fields.push_back(line.substr(start));
}

}  // namespace

std::size_t FindBlankRun(const std::string& line, std::size_t minLength, std::size_t& length)
{
    return FindBlankRunFrom(line, 0, minLength, length);
}

std::size_t FindColumnGap(const std::string& line, std::size_t& length)
{
    return FindBlankRun(line, 2, length);
}

void SplitColumnsMinGap(const std::string& line, std::vector<std::string>& fields)
{
    SplitAtGaps(line, fields);
}

void SplitColumns(const std::string& line, std::vector<std::string>& fields)
{
    SplitAtGaps(line, fields);
}

void SplitCodeLine(const std::string& line, std::int32_t& code, std::string& rest)
{
    std::size_t i = 0;
    while (IsBlankAt(i, line))
        ++i;
    std::size_t digits = i;
    // Only one sign is taken, so in "+-5" the digit scan finds no digits.
    if (digits < line.size() && (line[digits] == '-' || line[digits] == '+'))
        ++digits;
    std::size_t end = digits;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9')
        ++end;
    // With no digits the code is 0 and the rest is the whole trimmed line, e.g. for "abc" or "-x".
    if (end == digits) {
        code = 0;
        rest = Trim(line);
        return;
    }
    long long value = 0;
    // Digits were found, so i is inside the line; a '+' is skipped for from_chars and a '-' is
    // kept.
    const char* first = line.data() + (line[i] == '+' ? i + 1 : i);
    auto [ptr, ec] = std::from_chars(first, line.data() + end, value);
    // A number outside 32 bits, such as "99999999999 x", gives kNoCode, and its rest is still the
    // text after the digits.
    if (ec != std::errc() || ptr != line.data() + end || value < INT32_MIN || value > INT32_MAX)
        code = kNoCode;
    else
        code = static_cast<std::int32_t>(value);
    rest = Trim(std::string_view(line).substr(end));
}

std::string BcdByteText(std::uint8_t value)
{
    // Each nibble is printed in decimal: 0x25 gives "25", and a nibble above 9 gives two digits,
    // e.g. 0x1A gives "110".
    return std::to_string(value >> 4) + std::to_string(value & 0x0F);
}

std::string BcdDateText(const std::uint16_t* words)
{
    // The date uses bytes b0, b1 and b2: the low and high byte of words[0] and the low byte of
    // words[1].
    return BcdByteText(words[0] & 0xFF) + "-" + BcdByteText(words[0] >> 8) + "-" +
           BcdByteText(words[1] & 0xFF);
}

std::string BcdTimeText(const std::uint16_t* words)
{
    // The time uses bytes b3, b4 and b5: the high byte of words[1] and the low and high byte of
    // words[2].
    return BcdByteText(words[1] >> 8) + ":" + BcdByteText(words[2] & 0xFF) + ":" +
           BcdByteText(words[2] >> 8);
}

std::string GetFileVersionString(const std::string& fileName)
{
    std::error_code ec;
    // The running program's path comes from /proc/self/exe, and both paths are made canonical so
    // that links compare equal; any error gives an empty text.
    const auto self = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec)
        return {};
    const auto file = std::filesystem::canonical(fileName, ec);
    if (ec || file != self)
        return {};
    return KVO_VERSION;
}
