#pragma once
// Code page 1250 <-> Unicode and UTF-8. Every byte decodes: the five bytes the code page leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) stand for the code point of the same value, so
// decoding and encoding again gives the original bytes.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

char32_t Cp1250ToUnicode(unsigned char byte);

// The byte of a code point, or -1 when the code page has none.
int UnicodeToCp1250(char32_t codePoint);

std::string Cp1250ToUtf8(std::string_view bytes);

// A character without a byte, and each byte of an invalid UTF-8 sequence, becomes '?'.
std::string Utf8ToCp1250(std::string_view utf8);
// The same, appending each character that became '?' to Unmapped, in order (an invalid byte as
// U+FFFD).
std::string Utf8ToCp1250(std::string_view utf8, std::vector<char32_t>& unmapped);

} // namespace platform
