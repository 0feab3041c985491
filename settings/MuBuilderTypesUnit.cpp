/*
 * Converts one register value among raw bytes, the TMubValue variant and text. Helpers in the
 * anonymous namespace split option texts, read numbers, write general floating-point text, and put
 * or get 16- and 32-bit words in the byte order the descriptor picks. TMubEngine carries the text
 * conversions for the four kinds and empty raw conversions. Each type class sets its size and
 * flags in its constructor and overrides the raw pair, and each override calls CheckRawSize before
 * touching the span. InitMuBuilderTypesUnit refills the one shared registry from MubEngines, and
 * CreateByTypeName builds engines from it by name.
 */
#include "settings/MuBuilderTypesUnit.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "XmlLight/FastStrings.h"
#include "device/VersionListUnit.h"
#include "platform/SysUtils.h"

namespace {

// Shared message for values that cannot be read or stored; MubValueAsInteger, the FLOAT writer and
// DFLOAT's Encode throw it.
const char* const kFormatError = "Blad formatu zmiennej";

// Pieces of the text between separators, empty ones dropped.
std::vector<std::string> SplitItems(std::string_view text, char separator)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // The loop runs once past the last separator so the tail is kept: "a||b" gives "a","b", "a|"
    // gives "a", and an empty text gives no items.
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string_view BeforeSemicolon(std::string_view text)
{
    // With no ';' find gives npos and the whole text is kept; otherwise only what precedes the
    // first ';'.
    return text.substr(0, text.find(';'));
}

// The display words of SELECT and BOOLEAN: "OFF", "ON" when there are fewer than two.
std::vector<std::string> OptionList(std::string_view options)
{
    // "Low|High;rest" gives {"Low","High"}, while "Only" or an empty text gives {"OFF","ON"}. The
    // result therefore always has at least two items, so index 1 is valid for BoolValueToText.
    std::vector<std::string> items = SplitItems(BeforeSemicolon(options), '|');
    if (items.size() < 2)
        items = {"OFF", "ON"};
    return items;
}

int IndexOfText(const std::vector<std::string>& list, std::string_view text)
{
    // The first matching position wins, compared through XmlSameText; -1 when nothing matches or
    // the list is empty.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (XmlSameText(list[i], text))
            return static_cast<int>(i);
    return -1;
}

bool TryParseInt64(std::string_view text, std::int64_t& value)
{
    const std::string trimmed = platform::Trim(text);
    std::string_view digits = trimmed;
    // from_chars takes no '+', so one leading '+' is stripped here; a second one, as in "++5",
    // fails the next check. A '-' is left for from_chars.
    if (!digits.empty() && digits[0] == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits[0] == '+')
        return false;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed ("12abc" fails), and a number beyond 64 bits fails with
    // result_out_of_range.
    return ec == std::errc() && ptr == digits.data() + digits.size();
}

// A number value: numbers as they are, a text read with '.' (then ',' when allowed).
bool TryValueAsDouble(const TMubValue& value, double& x, bool commaToo)
{
    // A text like "1,5" is read only when commaToo is set: BOOLEAN display, float display and
    // FLOAT writing pass false, DFLOAT writing passes true.
    if (const auto* text = std::get_if<std::string>(&value))
        return platform::TryStrToFloat(*text, x, '.') ||
               (commaToo && platform::TryStrToFloat(*text, x, ','));
    if (std::holds_alternative<std::monostate>(value))
        return false;
    // Every other alternative is a number, so the result is true; the if constexpr only keeps the
    // visit compiling for the string and empty alternatives handled above.
    std::visit(
        [&x](const auto& v) {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>)
                x = static_cast<double>(v);
        },
        value);
    return true;
}

// Significant digits of |x| (trailing zeros dropped) and its decimal exponent.
void DecimalDigits(double x, int precision, std::string& digits, int& exponent)
{
    char buffer[64];
    // precision - 1 digits after the point give precision significant digits: 1234.5 at 7 writes
    // "1.234500e+03", so digits "12345" and exponent 3. Rounding may move the exponent: 9.99999999
    // at 7 gives "1.000000e+01", exponent 1. The caller clamps precision to 1..15, well within the
    // buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                      std::chars_format::scientific, precision - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t ePos = text.find('e');
    digits.clear();
    for (char c : text.substr(0, ePos))
        if (c != '.')
            digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string_view expText = text.substr(ePos + 1);
    // from_chars rejects a '+' sign, so it is removed; the '-' in "e-05" is parsed, giving -5.
    if (!expText.empty() && expText[0] == '+')
        expText.remove_prefix(1);
    exponent = 0;
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
}

// General format: fixed point unless the exponent is >= precision or < -4; the exponent is
// written with at least expDigits digits.
std::string FormatGeneral(double x, int precision, int expDigits, char separator)
{
    // NaN and infinities get fixed words, and since -0.0 == 0 both zeros give "0" without a sign.
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    if (x == 0)
        return "0";
    precision = std::clamp(precision, 1, 15);
    std::string digits;
    int exponent = 0;
    DecimalDigits(x, precision, digits, exponent);

    std::string out = x < 0 ? "-" : "";
    // With four exponent digits at precision 7: 1.5e10 has exponent 10 >= 7 and gives "1.5E0010";
    // 0.00001 has exponent -5 < -4 and gives "1E-0005". A positive exponent gets no sign.
    if (exponent >= precision || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1)
            out += separator + digits.substr(1);
        out += 'E';
        if (exponent < 0)
            out += '-';
        out += fmt::format("{:0{}}", std::abs(exponent), std::clamp(expDigits, 0, 4));
    } else if (exponent < 0) {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        // whole counts digits before the separator: 100 gives digits "1" and whole 3, so two zeros
        // are added; 1234.5 splits after four digits.
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole);
            out += separator;
            out += digits.substr(whole);
        }
    }
    return out;
}

// Rounds to single precision; false for not-a-number and for numbers that round beyond the
// largest single.
bool TryToSingle(double x, float& single)
{
    constexpr double kLimit = 0x1.ffffffp+127;  // FLT_MAX plus half its last place
    // Written as !(a < b) so NaN, which fails every comparison, is refused along with infinities.
    // A value exactly at the limit is refused too, as round-to-nearest-even takes it to infinity.
    if (!(std::fabs(x) < kLimit))
        return false;
    // Values between FLT_MAX and the limit are ones that nearest rounding brings down to FLT_MAX;
    // they are set to it directly.
    if (std::fabs(x) > FLT_MAX)
        single = x > 0 ? FLT_MAX : -FLT_MAX;
    else
        single = static_cast<float>(x);
    return true;
}

bool Motorola(const TMubDescriptor& desc) { return desc.ByteOrder == boMotorola; }

void Put16(std::span<std::uint8_t> raw, std::uint16_t v, const TMubDescriptor& desc)
{
    const std::uint8_t lo = static_cast<std::uint8_t>(v), hi = static_cast<std::uint8_t>(v >> 8);
    // Motorola puts the high byte first: 0x1234 is 12 34, Intel 34 12. The span is not checked
    // here; callers run CheckRawSize first.
    raw[0] = Motorola(desc) ? hi : lo;
    raw[1] = Motorola(desc) ? lo : hi;
}

std::uint16_t Get16(std::span<const std::uint8_t> raw, const TMubDescriptor& desc)
{
    return Motorola(desc) ? static_cast<std::uint16_t>(raw[0] << 8 | raw[1])
                          : static_cast<std::uint16_t>(raw[1] << 8 | raw[0]);
}

void Put32(std::span<std::uint8_t> raw, std::uint32_t v, const TMubDescriptor& desc)
{
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint8_t>(v >> (8 * i));
        // Byte i holds bits 8i..8i+7 and goes to index 3 - i in Motorola order: 0x11223344 is 11
        // 22 33 44 in Motorola and 44 33 22 11 in Intel.
        raw[static_cast<std::size_t>(Motorola(desc) ? 3 - i : i)] = byte;
    }
}

std::uint32_t Get32(std::span<const std::uint8_t> raw, const TMubDescriptor& desc)
{
    std::uint32_t v = 0;
    // Mirror of Put32, so Get32 of Put32's bytes returns the same word in either order.
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t{raw[static_cast<std::size_t>(Motorola(desc) ? 3 - i : i)]} << (8 * i);
    return v;
}

} // namespace

// ---- unit data ------------------------------------------------------------------------------

const std::vector<std::string>& MubTrueWords()
{
    // Built once on first call. BoolTextToValue uses the two lists as its default words and
    // StdTextToValue as its last resort.
    static const std::vector<std::string> words{"1", "YES", "TAK", "TRUE"};
    return words;
}

const std::vector<std::string>& MubFalseWords()
{
    static const std::vector<std::string> words{"0", "NO", "NIE", "FALSE"};
    return words;
}

std::string MubValueText(const TMubValue& value)
{
    // std::to_string on the 8-bit alternatives picks an int overload, so a uint8 of 1 gives "1",
    // not a character.
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, double>)
                return platform::FloatToStr(v, '.');
            else
                return std::to_string(v);
        },
        value);
}

std::int64_t MubValueAsInteger(const TMubValue& value)
{
    std::int64_t result = 0;
    if (const auto* text = std::get_if<std::string>(&value)) {
        // An integer text is tried first so a value such as "9007199254740993" keeps every digit;
        // only then is it read as a '.' number and rounded.
        if (TryParseInt64(*text, result))
            return result;
        double x = 0;
        if (platform::TryStrToFloat(*text, x, '.') && platform::TryRound(x, result))
            return result;
        throw std::runtime_error(kFormatError);
    }
    if (const auto* x = std::get_if<double>(&value)) {
        if (platform::TryRound(*x, result))
            return result;
        throw std::runtime_error(kFormatError);
    }
    if (std::holds_alternative<std::monostate>(value))
        throw std::runtime_error(kFormatError);
    // Only integral alternatives reach here; result is widened from them, so an int16 of -5 gives
    // -5.
    std::visit(
        [&result](const auto& v) {
            if constexpr (std::is_integral_v<std::decay_t<decltype(v)>>)
                result = v;
        },
        value);
    return result;
}

// ---- base engine ----------------------------------------------------------------------------

TMubEngine::TMubEngine() { TypeChar = ' '; }

void TMubEngine::CheckRawSize(std::size_t size) const
{
    // The base engine has ByteSize 0 and accepts any span; each type's size comes from its
    // constructor.
    if (size < static_cast<std::size_t>(ByteSize))
        throw std::runtime_error(fmt::format("Za mało bajtów dla typu {}: {} zamiast {}",
                                             GetTypeName(), size, ByteSize));
}

bool TMubEngine::BoolTextToValue(const TMubDescriptor&, const std::string& text,
                                 const std::string& options, TMubValue& value,
                                 std::string& error) const
{
    // A non-empty options text replaces OptionText entirely.
    const std::string& own = options.empty() ? OptionText : options;
    std::vector<std::string> falseWords, trueWords;
    if (own.empty()) {
        falseWords = MubFalseWords();
        trueWords = MubTrueWords();
    } else {
        // Options are "false|true" pairs separated by ';': "Off|On;0|1" gives false words Off, 0
        // and true words On, 1. A part without exactly two items is skipped, so options with no
        // valid pair leave both lists empty and every text is refused.
        for (const std::string& part : SplitItems(own, ';')) {
            std::vector<std::string> pair = SplitItems(part, '|');
            if (pair.size() == 2) {
                falseWords.push_back(pair[0]);
                trueWords.push_back(pair[1]);
            }
        }
    }
    // False words are searched first, so a word in both lists reads as false. On success error is
    // left as it was.
    if (IndexOfText(falseWords, text) >= 0) {
        value = std::uint8_t{0};
        return true;
    }
    if (IndexOfText(trueWords, text) >= 0) {
        value = std::uint8_t{1};
        return true;
    }
    value = std::monostate{};
    error = "Nie rozpoznana wartość " + text;
    return false;
}

bool TMubEngine::SelectTextToValue(const TMubDescriptor&, const std::string& text,
                                   const std::string& options, TMubValue& value,
                                   std::string& error) const
{
    // Matches against OptionList, so only the part before the first ';' counts and "A|B;C" offers
    // A and B; with fewer than two items the words are OFF and ON, and "ON" gives 1.
    const int index = IndexOfText(OptionList(options.empty() ? OptionText : options), text);
    if (index < 0) {
        value = std::monostate{};
        error = "Nie rozpoznana wartość " + text;
        return false;
    }
    value = std::int32_t{index};
    error.clear();
    return true;
}

bool TMubEngine::StdTextToValue(const TMubDescriptor&, const std::string& text,
                                const std::string&, TMubValue& value, std::string& error) const
{
    int integer = 0;
    // "0x1F" becomes "$1F" before TryStrToInt; a failure here ends the call without trying the
    // other forms.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string hex = std::string("$").append(text, 2);
        if (!platform::TryStrToInt(hex, integer)) {
            error = "'" + hex + "' is not a valid integer value";
            return false;
        }
        value = std::int32_t{integer};
        return true;
    }
    // Order matters: "1" and "0" are taken as integers here and become int32, never reaching the
    // true and false words below.
    if (platform::TryStrToInt(text, integer)) {
        value = std::int32_t{integer};
        return true;
    }
    double x = 0;
    // A decimal number is stored as text rewritten with '.', not as a double: "3,5" becomes the
    // string "3.5".
    if (platform::TryStrToFloat(text, x, '.') || platform::TryStrToFloat(text, x, ',')) {
        value = platform::FloatToStr(x, '.');
        return true;
    }
    if (IndexOfText(MubTrueWords(), text) >= 0) {
        value = std::uint8_t{1};
        return true;
    }
    if (IndexOfText(MubFalseWords(), text) >= 0) {
        value = std::uint8_t{0};
        return true;
    }
    // Any text no form above accepts, not only an empty one, gets this message.
    error = "Wartość jest pusta";
    return false;
}

bool TMubEngine::PointerTextToValue(const TMubDescriptor& desc, const std::string& text,
                                    const std::string&, TMubValue& value,
                                    std::string& error) const
{
    // The callback turns the text into an int32; only exceptions derived from std::exception are
    // caught, their message becoming the error.
    if (!desc.OnTextToInt)
        return false;
    try {
        value = desc.OnTextToInt(text);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    error.clear();
    return true;
}

void TMubEngine::BoolValueToText(const TMubValue& value, const std::string& options,
                                 std::string& text) const
{
    double x = 0;
    // Any number or number text counts as on when not zero, so 0.3 shows item 1. The
    // MubValueAsInteger branch is reached only for the empty value or a text not read as a number.
    const bool on = TryValueAsDouble(value, x, false) ? x != 0 : MubValueAsInteger(value) != 0;
    // Only the options before the first ';' are used, so "Off|On;0|1" displays Off or On.
    text = OptionList(options.empty() ? OptionText : options)[on ? 1 : 0];
}

void TMubEngine::SelectValueToText(const TMubValue& value, const std::string& options,
                                   std::string& text) const
{
    const std::vector<std::string> items = OptionList(options.empty() ? OptionText : options);
    // The value goes through MubValueAsInteger, so a double is rounded and the empty value throws;
    // an index outside the list gives text such as "[Out:5]" or "[Out:-1]".
    const std::int64_t index = MubValueAsInteger(value);
    if (index >= 0 && static_cast<std::uint64_t>(index) < items.size())
        text = items[static_cast<std::size_t>(index)];
    else
        text = fmt::format("[Out:{}]", index);
}

void TMubEngine::StdValueToText(const TMubDescriptor&, const TMubValue& value,
                                const std::string&, std::string& text) const
{
    // The format argument is ignored at this level; numbers come out with '.'.
    text = MubValueText(value);
}

// The base engine writes nothing, and its RawToValue leaves the value as it was; the type classes
// override both.
void TMubEngine::ValueToRaw(const TMubDescriptor&, std::span<std::uint8_t>, const TMubValue&) const
{
}

void TMubEngine::RawToValue(const TMubDescriptor&, std::span<const std::uint8_t>, TMubValue&) const
{
}

// ---- integer types --------------------------------------------------------------------------

TMubByteType::TMubByteType()
{
    // A virtual call in a constructor resolves to the class being built, so this sets 'B'; the
    // other constructors use the same line.
    TypeChar = GetTypeChar();
    ByteSize = 1;
    WordCount = 1;
    IsInteger = true;
    Maximum = 255;
    Minimum = 0;
}

void TMubByteType::ValueToRaw(const TMubDescriptor&, std::span<std::uint8_t> raw,
                              const TMubValue& value) const
{
    CheckRawSize(raw.size());
    // Only the low 8 bits are kept: 300 stores 44 and -1 stores 255.
    raw[0] = static_cast<std::uint8_t>(MubValueAsInteger(value));
}

void TMubByteType::RawToValue(const TMubDescriptor&, std::span<const std::uint8_t> raw,
                              TMubValue& value) const
{
    CheckRawSize(raw.size());
    value = std::uint8_t{raw[0]};
}

TMubWordType::TMubWordType()
{
    TypeChar = GetTypeChar();
    ByteSize = 2;
    WordCount = 1;
    IsInteger = true;
    Maximum = 65535;
    Minimum = 0;
}

void TMubWordType::ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                              const TMubValue& value) const
{
    CheckRawSize(raw.size());
    // Cut to 16 bits: 70000 stores 4464 and -1 stores 0xFFFF.
    Put16(raw, static_cast<std::uint16_t>(MubValueAsInteger(value)), desc);
}

void TMubWordType::RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                              TMubValue& value) const
{
    CheckRawSize(raw.size());
    // Read back as uint16, so 0xFFFF gives 65535.
    value = Get16(raw, desc);
}

TMubDWordType::TMubDWordType()
{
    TypeChar = GetTypeChar();
    ByteSize = 4;
    // WordCount counts 16-bit register words: four bytes make two.
    WordCount = 2;
    IsInteger = true;
    Maximum = -1;
    Minimum = 0;
}

void TMubDWordType::ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                               const TMubValue& value) const
{
    CheckRawSize(raw.size());
    // Cut to 32 bits, so -1 and 4294967295 store the same bytes.
    Put32(raw, static_cast<std::uint32_t>(MubValueAsInteger(value)), desc);
}

void TMubDWordType::RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                               TMubValue& value) const
{
    CheckRawSize(raw.size());
    value = Get32(raw, desc);
}

TMubInt16Type::TMubInt16Type()
{
    TypeChar = GetTypeChar();
    ByteSize = 2;
    WordCount = 1;
    IsInteger = true;
    Maximum = 32767;
    Minimum = -32767;
}

void TMubInt16Type::StdValueToText(const TMubDescriptor&, const TMubValue& value,
                                   const std::string& format, std::string& text) const
{
    const auto v = static_cast<std::int16_t>(MubValueAsInteger(value));
    if (format == "HEX") {
        // Width 4 is a minimum: 255 gives "0x00FF".
        text = fmt::format("0x{:04X}", static_cast<std::uint32_t>(std::int32_t{v}));
    } else if (format == "BIN") {
        const auto bits = static_cast<std::uint16_t>(v);
        // High byte, a dot, then the low byte: 0x1234 gives "b00010010.00110100".
        text = fmt::format("b{:08b}.{:08b}", bits >> 8, bits & 0xFF);
    } else if (format == "FRAC") {
        // The word as a fraction of 32768 with the PC's separator: 16384 shows as 0.5.
        text = platform::FloatToStr(v / 32768.0, platform::PcFormatSettings().decimalSeparator);
    } else {
        text = std::to_string(v);
    }
}

void TMubInt16Type::ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                               const TMubValue& value) const
{
    CheckRawSize(raw.size());
    const std::string text = MubValueText(value);
    std::uint16_t word = 0;
    // The path rests on the value's text, not its alternative: a double whose text has '.' takes
    // the fraction path, an integer or integer text the plain one.
    if (text.find('.') != std::string::npos) {
        double x = 0;
        if (!platform::TryStrToFloat(text, x, '.'))
            throw std::runtime_error(kFormatError);
        if (std::fabs(x) > 1.0)
            throw std::runtime_error("Za duża wartośc dla liczby w formacie FRAC");
        // 0.25 gives Round(8191.75) = 8192 (0x2000); -0.25 gives -8192, stored as 0xE000; 1.0
        // gives 32767. Both checks throw before Put16, so raw is unchanged.
        word = static_cast<std::uint16_t>(platform::Round(32767 * x));
    } else {
        word = static_cast<std::uint16_t>(MubValueAsInteger(value));
    }
    Put16(raw, word, desc);
}

void TMubInt16Type::RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                               TMubValue& value) const
{
    CheckRawSize(raw.size());
    // The word is reinterpreted as signed: 0xFFFF gives -1, 0x8000 gives -32768.
    value = static_cast<std::int16_t>(Get16(raw, desc));
}

TMubInt32Type::TMubInt32Type()
{
    TypeChar = GetTypeChar();
    ByteSize = 4;
    WordCount = 2;
    IsInteger = true;
    Maximum = 2147483647;
    Minimum = -2147483647;
}

void TMubInt32Type::ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                               const TMubValue& value) const
{
    CheckRawSize(raw.size());
    Put32(raw, static_cast<std::uint32_t>(MubValueAsInteger(value)), desc);
}

void TMubInt32Type::RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                               TMubValue& value) const
{
    CheckRawSize(raw.size());
    // Likewise 0xFFFFFFFF reads as -1.
    value = static_cast<std::int32_t>(Get32(raw, desc));
}

// ---- floating-point types -------------------------------------------------------------------

TMubUniFloatType::TMubUniFloatType() { IsFloat = true; }

void TMubUniFloatType::StdValueToText(const TMubDescriptor& desc, const TMubValue& value,
                                      const std::string&, std::string& text) const
{
    double x = 0;
    if (!TryValueAsDouble(value, x, false)) {
        text = MubValueText(value);  // "NAN" from a raw value, or empty
        return;
    }
    // The exponent width precision + 2 is capped at 4 in FormatGeneral, so any precision of 2 or
    // more writes four exponent digits.
    text = FormatGeneral(x, desc.Precision, desc.Precision + 2,
                         platform::PcFormatSettings().decimalSeparator);
}

TMubFloatType::TMubFloatType()
{
    TypeChar = GetTypeChar();
    ByteSize = 4;
    // IsFloat comes from the TMubUniFloatType constructor, which runs first.
    WordCount = 2;
}

void TMubFloatType::ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                               const TMubValue& value) const
{
    CheckRawSize(raw.size());
    double x = 0;
    float single = 0;
    // Text is read with '.' only. NaN, infinities and numbers beyond single range throw before
    // Put32. Example: 1.0 is 0x3F800000, written 3F 80 00 00 in Motorola order.
    if (!TryValueAsDouble(value, x, false) || !TryToSingle(x, single))
        throw std::runtime_error(kFormatError);
    Put32(raw, std::bit_cast<std::uint32_t>(single), desc);
}

void TMubFloatType::RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                               TMubValue& value) const
{
    CheckRawSize(raw.size());
    const std::uint32_t bits = Get32(raw, desc);
    // Exponent bits all ones, mantissa non-zero and the quiet bit 22 clear: 0x7F800001 becomes the
    // text "NAN", while the quiet 0x7FC00000 and the infinity 0x7F800000 become doubles.
    const bool signalling = (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x003FFFFFu) != 0 &&
                            (bits & 0x00400000u) == 0;
    if (signalling)
        value = std::string("NAN");
    else
        value = static_cast<double>(std::bit_cast<float>(bits));
}

TMubDFloatType::TMubDFloatType()
{
    TypeChar = GetTypeChar();
    ByteSize = 4;
    WordCount = 2;
}

std::uint32_t TMubDFloatType::Encode(double number)
{
    float single = 0;
    // TryToSingle rounds to single and refuses NaN, infinities and larger values, so exponentBits
    // below is never 255.
    if (!TryToSingle(number, single))
        throw std::runtime_error(kFormatError);
    const auto s = std::bit_cast<std::uint32_t>(single);
    const std::uint32_t exponentBits = (s >> 23) & 0xFF;
    if (exponentBits == 0)  // +-0 and subnormals
        return 0;
    // The top 14 stored mantissa bits are kept and the lower 9 dropped without rounding; bit 14
    // restores the hidden one, so m lies in 0x4000..0x7FFF.
    std::uint16_t m = static_cast<std::uint16_t>(((s >> 9) & 0x3FFF) | 0x4000);
    if (s & 0x80000000u)
        m = static_cast<std::uint16_t>(-m);
    // The single exponent is biased by 127 and 1.m is twice m/32768, hence 126: 1.0 has
    // exponentBits 127, e 1, m 0x4000, word 0x40000001. e ranges from -125 to 128.
    const auto e = static_cast<std::uint16_t>(static_cast<int>(exponentBits) - 126);
    return std::uint32_t{m} << 16 | e;
}

double TMubDFloatType::Decode(std::uint32_t word)
{
    const auto m = static_cast<std::int16_t>(word >> 16);
    const auto e = static_cast<std::int16_t>(word & 0xFFFF);
    // 0x40000001 decodes as 16384/32768 x 2^1 = 1.0; m of 0 gives 0 whatever e is.
    const double v = std::ldexp(m / 32768.0, e);
    // A large e overflows ldexp or passes FLT_MAX, giving NaN; otherwise the result is rounded to
    // single precision and widened back.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX)
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<float>(v);
}

void TMubDFloatType::ValueToRaw(const TMubDescriptor& desc, std::span<std::uint8_t> raw,
                                const TMubValue& value) const
{
    CheckRawSize(raw.size());
    double x = 0;
    // Unlike FLOAT, a text with ',' as separator is accepted here.
    if (!TryValueAsDouble(value, x, true))
        throw std::runtime_error("Blad formatu zmiennej typu real");
    Put32(raw, Encode(x), desc);
}

void TMubDFloatType::RawToValue(const TMubDescriptor& desc, std::span<const std::uint8_t> raw,
                                TMubValue& value) const
{
    CheckRawSize(raw.size());
    const double x = Decode(Get32(raw, desc));
    // NaN is stored as the text "NAN", as in FLOAT, and StdValueToText shows that text.
    if (std::isnan(x))
        value = std::string("NAN");
    else
        value = x;
}

// ---- registry -------------------------------------------------------------------------------

std::unique_ptr<TMubEngine> TMubEngines::CreateByTypeName(std::string_view typeName) const
{
    // Each factory builds an engine just to ask its name; non-matching ones are destroyed at once.
    // The first match in registration order wins, and the comparison is exact, including case.
    for (const TMubEngineClassItem& item : items_) {
        std::unique_ptr<TMubEngine> engine = item.Create();
        if (engine->GetTypeName() == typeName)
            return engine;
    }
    return nullptr;
}

TMubEngines& MubEngines()
{
    // Function-local static: created on the first call and shared by every caller.
    static TMubEngines engines;
    return engines;
}

void InitMuBuilderTypesUnit()
{
    AddVersionInfo("$Id: MuBuilderTypesUnit.cpp 1.0 $");
    TMubEngines& engines = MubEngines();
    // Cleared first so a repeated start-up does not register the seven classes twice.
    engines.Clear();
    engines.RegisterEngine(&MakeMubEngine<TMubByteType>);
    engines.RegisterEngine(&MakeMubEngine<TMubWordType>);
    engines.RegisterEngine(&MakeMubEngine<TMubDWordType>);
    engines.RegisterEngine(&MakeMubEngine<TMubInt16Type>);
    engines.RegisterEngine(&MakeMubEngine<TMubInt32Type>);
    engines.RegisterEngine(&MakeMubEngine<TMubFloatType>);
    engines.RegisterEngine(&MakeMubEngine<TMubDFloatType>);
}
