/*
 * Provides text helpers that do not depend on the process locale: trimming, ASCII case, strict
 * integer and decimal parsing, general-form number output, half-to-even rounding and extension
 * swapping. The number readers check the text themselves and hand std::from_chars only text that
 * uses '.'; the caller supplies the decimal separator. PcFormatSettings holds one process-wide
 * FormatSettings, read from the environment's numeric locale on first use; ResetPcFormatSettings
 * reads it again.
 */
#include "platform/SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <stdexcept>
#include <system_error>

namespace platform {
namespace {

// Every byte up to 0x20 counts as blank, so tabs, line breaks and NUL are trimmed, while UTF-8
// sequence bytes, all 0x80 or above, are kept.
bool IsTrimmed(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

FormatSettings SystemFormatSettings()
{
    FormatSettings settings;
    // An empty locale name takes the numeric category from LC_ALL, LC_NUMERIC or LANG without
    // touching the process locale. If the locale cannot be made, the '.' default stays, and so it
    // does for a radix longer than one byte.
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return settings;
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0')
        settings.decimalSeparator = radix[0];
    freelocale(locale);
    return settings;
}

struct PcSettings {
    FormatSettings settings;
    bool loaded = false;
};

PcSettings& PcSettingsStore()
{
    static PcSettings store;
    return store;
}

} // namespace

std::string TrimLeft(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && IsTrimmed(text[first]))
        ++first;
    return std::string(text.substr(first));
}

std::string TrimRight(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && IsTrimmed(text[end - 1]))
        --end;
    return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && IsTrimmed(text[first]))
        ++first;
    std::size_t end = text.size();
    while (end > first && IsTrimmed(text[end - 1]))
        --end;
    return std::string(text.substr(first, end - first));
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

bool TryStrToInt(std::string_view text, int& value)
{
    std::size_t i = 0;
    // Only spaces are skipped, and only in front; nothing may follow the digits, so " 12" passes
    // and "12 " fails.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    // A sign may come before a hex prefix too: "-$1" negates the pattern 1 modulo 2^32, which
    // gives -1.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Nothing left after the sign or prefix, as in "", "-" or "$", is a failure.
    if (i >= text.size())
        return false;

    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0)
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Checking after every digit keeps the uint64 from overflowing and caps both bases at
        // 0xFFFFFFFF. Leading zeros cost nothing, so "$000000001" passes.
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }

    std::int64_t result = 0;
    if (hex) {
        // Hexadecimal digits give the 32-bit pattern: $FFFFFFFF is -1.
        std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
        if (negative)
            pattern = 0u - pattern;
        result = static_cast<std::int32_t>(pattern);
    } else {
        // Decimal text keeps its sign and must fit int32: "-2147483648" passes, "2147483648"
        // fails.
        result = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        if (result < INT32_MIN || result > INT32_MAX)
            return false;
    }
    value = static_cast<int>(result);
    return true;
}

int StrToIntDef(std::string_view text, int defaultValue)
{
    int value = defaultValue;
    return TryStrToInt(text, value) ? value : defaultValue;
}

bool TryStrToFloat(std::string_view text, double& value, char decimalSeparator)
{
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && text[i] == ' ')
        ++i;
    while (end > i && text[end - 1] == ' ')
        --end;

    // Rebuilt with '.' for the locale-free reader.
    std::string number;
    if (i < end && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-')
            number.push_back('-');
        ++i;
    }
    std::size_t digits = 0;
    long long significantIntegerDigits = 0;
    bool seenNonZero = false;
    // Integer digits are counted from the first non-zero one, so "00123.4" gives 3. With the
    // leading fraction zeros counted below, this gives the decimal exponent of the leading digit
    // without reading the value.
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        number.push_back(text[i]);
        seenNonZero = seenNonZero || text[i] != '0';
        if (seenNonZero)
            ++significantIntegerDigits;
    }
    long long leadingFractionZeros = 0;
    // Only the given separator starts a fraction: with ',', the text "1.5" fails at the '.'.
    // Either side may be empty, so ".5" and "5." pass, but "." alone has no digits and fails.
    if (i < end && text[i] == decimalSeparator) {
        number.push_back('.');
        ++i;
        for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            number.push_back(text[i]);
            if (!seenNonZero && text[i] == '0')
                ++leadingFractionZeros;
            seenNonZero = seenNonZero || text[i] != '0';
        }
    }
    if (digits == 0)
        return false;
    long long exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        number.push_back('e');
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == '-' || text[i] == '+')) {
            negativeExponent = text[i] == '-';
            number.push_back(text[i]);
            ++i;
        }
        std::size_t exponentDigits = 0;
        for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i, ++exponentDigits) {
            number.push_back(text[i]);
            // The exponent stops growing at 100000, far beyond any double, so a very long exponent
            // cannot overflow the long long and still reads as overflow or underflow.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (exponentDigits == 0)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != end)
        return false;

    double result = 0;
    const char* first = number.data();
    if (*first == '-')
        ++first;  // the sign is applied below, so that a zero keeps it
    const auto [ptr, ec] = std::from_chars(first, number.data() + number.size(), result);
    if (ptr != number.data() + number.size())
        return false;
    // All-zero digits give 0. Otherwise, for example, "12e400" gives 1 + 400 = 401 and fails,
    // while "0.001e-400" gives -3 - 400 = -403 and reads as 0.
    if (ec == std::errc::result_out_of_range) {
        if (!seenNonZero)
            result = 0;
        else {
            // Magnitude of the leading digit decides between overflow and underflow.
            const long long magnitude = (significantIntegerDigits > 0 ? significantIntegerDigits - 1
                                                                      : -leadingFractionZeros - 1) + exponent;
            if (magnitude > 0)
                return false;
            result = 0;
        }
    } else if (ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(result))
        return false;
    value = number[0] == '-' ? -result : result;
    return true;
}

double StrToFloatDef(std::string_view text, double defaultValue, char decimalSeparator)
{
    double value = defaultValue;
    return TryStrToFloat(text, value, decimalSeparator) ? value : defaultValue;
}

std::string FloatToStr(double value, char decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";

    // d.dddddddddddddde±x: 15 significant digits, rounded.
    char buffer[64];
    // 0.1 + 0.2 comes out as 3.00000000000000e-01, so the error beyond 15 digits never shows and
    // the result is "0.3".
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                         std::chars_format::scientific, 14);
    if (ec != std::errc())
        return "NAN";
    const std::string_view text(buffer, static_cast<std::size_t>(ptr - buffer));
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos))
        if (c != '.')
            digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::string_view expText = text.substr(ePos + 1);
    // std::from_chars does not take a leading '+' for integers, so it is dropped; an exponent text
    // such as "-06" reads as -6.
    if (!expText.empty() && expText[0] == '+')
        expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    std::string out;
    if (value < 0)
        out.push_back('-');
    // Digits "666667" with exponent -6 give "6.66667E-6"; trailing zeros were already cut, so "1"
    // with exponent 20 gives "1E20".
    if (exponent < -4 || exponent >= 15) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back(decimalSeparator);
            out.append(digits, 1);
        }
        out.push_back('E');
        if (exponent < 0)
            out.push_back('-');
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
        const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
        // When there are fewer digits than integer places, zeros pad them: "1" with exponent 2
        // gives "100". Otherwise the separator splits the digits: "15" with exponent 0 gives
        // "1.5".
        if (digits.size() <= integerDigits) {
            out += digits;
            out.append(integerDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, integerDigits);
            out.push_back(decimalSeparator);
            out.append(digits, integerDigits);
        }
    } else {
        out.push_back('0');
        out.push_back(decimalSeparator);
        // Exponent -1 puts no zeros after the separator and -4 puts three, so 1.25E-4 gives
        // "0.000125".
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

bool TryRound(double value, std::int64_t& result)
{
    if (!std::isfinite(value))
        return false;
    // The fraction above the floor decides; on an exact half, an odd floor moves up. So -2.5
    // (floor -3, odd) gives -2, 2.5 (floor 2) stays 2, and 3.5 (floor 3) gives 4.
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0))
        rounded += 1;
    // 2^63 is exact as a double: -2^63 is accepted, while 2^63 and above fail.
    if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return false;
    result = static_cast<std::int64_t>(rounded);
    return true;
}

std::int64_t Round(double value)
{
    std::int64_t result = 0;
    if (!TryRound(value, result))
        throw std::domain_error("Invalid floating point operation");
    return result;
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension)
{
    // The last '.' or '/' decides. A '/' means the name has no dot, so "a.d/f" with ".x" gives
    // "a.d/f.x"; a leading dot counts as the extension, so ".cfg" gives ".x".
    const std::size_t dot = fileName.find_last_of("./");
    const std::size_t end = dot != std::string_view::npos && fileName[dot] == '.' ? dot : fileName.size();
    std::string out(fileName.substr(0, end));
    out += extension;
    return out;
}

FormatSettings& PcFormatSettings()
{
    PcSettings& store = PcSettingsStore();
    // Loaded only once; later changes made through the returned reference stay until
    // ResetPcFormatSettings.
    if (!store.loaded) {
        store.settings = SystemFormatSettings();
        store.loaded = true;
    }
    return store.settings;
}

void ResetPcFormatSettings()
{
    PcSettings& store = PcSettingsStore();
    store.settings = SystemFormatSettings();
    store.loaded = true;
}

} // namespace platform
