#pragma once
// Text, number and file-name conversions with the class-library rules the program's files
// rely on.
// None of them depends on the C locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Drop characters <= U+0020 (blanks and control characters) at the ends; U+00A0 is kept.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// ASCII-only case mapping and comparison; other bytes are left as they are.
inline char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

// Strict 32-bit integer: leading blanks, an optional sign, decimal digits, nothing after.
// A '$', "0x" or "x" prefix (without a sign) reads hexadecimal digits, up to 8 of them, as the
// 32-bit pattern. The whole text must be used and the value must fit; `value` is left
// unchanged on failure.
bool TryStrToInt(std::string_view text, int& value);
int StrToIntDef(std::string_view text, int defaultValue);

// Decimal number: optional blanks around, optional sign, digits with at most one
// `decimalSeparator`, optional exponent (E or e, optional sign, digits). "inf", "nan" and
// values beyond the range of a double fail; `value` is left unchanged on failure.
bool TryStrToFloat(std::string_view text, double& value, char decimalSeparator);
double StrToFloatDef(std::string_view text, double defaultValue, char decimalSeparator);

// General form with 15 significant digits: "0.1", "0.333333333333333", "100", "-1.5",
// "1E20", "6.66667E-6"; the exponent form is used when the decimal exponent is >= 15 or < -4.
// Not-a-number gives "NAN", the infinities "INF" and "-INF".
std::string FloatToStr(double value, char decimalSeparator);

// Round half to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2. TryRound fails for not-a-number and for
// values outside the 64-bit range; Round throws std::domain_error for them.
bool TryRound(double value, std::int64_t& result);
std::int64_t Round(double value);

// `fileName` with its extension (from the last '.' of the name after the last '/') replaced by
// `extension`, which brings its own dot; appended when the name has no '.'.
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);

// The PC's number format. The default comes from the system locale of the environment
// (LC_ALL, LC_NUMERIC, LANG), read without changing the process locale.
struct FormatSettings {
    char decimalSeparator = '.';
};

// The one shared object; tests may change its fields.
FormatSettings& PcFormatSettings();
// Reads the defaults from the system locale again.
void ResetPcFormatSettings();

} // namespace platform
