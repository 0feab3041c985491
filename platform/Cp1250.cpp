/*
 * Converts between code page 1250 and Unicode or UTF-8 through one table of code points for the
 * bytes 0x80..0xFF. Two more tables are built from it on first use and then shared: the UTF-8 of
 * each high byte, used when decoding, and a byte for each code point up to the highest mapped one,
 * used when encoding. ASCII passes through unchanged both ways, and Encode copies runs of it
 * whole, decoding only the other sequences.
 */
#include "platform/Cp1250.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace platform {
namespace {

// Code points of bytes 0x80..0xFF; the undefined bytes map to themselves.
constexpr std::array<std::uint16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The UTF-8 of bytes 0x80..0xFF, made once.
const std::array<std::string, 128>& HighUtf8()
{
    // A lambda initialises a function-local static, so the table is built once, on the first call,
    // and the language makes that initialisation thread-safe.
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            Utf8Append(made[i], kHigh[i]);
        return made;
    }();
    return table;
}

// Sizes the reverse table; code points above it have no byte and are rejected before any index is
// read.
constexpr char32_t kHighestMapped = *std::max_element(kHigh.begin(), kHigh.end());

// The byte of each code point from 0x80 to kHighestMapped, 0 for none; made once, so that a
// character is encoded in constant time.
const std::array<std::uint8_t, kHighestMapped + 1>& HighBytes()
{
    static const std::array<std::uint8_t, kHighestMapped + 1> table = [] {
        // Value-initialised to zeros; the bytes stored are 0x80 and up, so 0 can mean that no byte
        // maps to the code point.
        std::array<std::uint8_t, kHighestMapped + 1> made{};
        for (std::size_t i = 0; i < kHigh.size(); ++i)
            made[kHigh[i]] = static_cast<std::uint8_t>(0x80 + i);
        return made;
    }();
    return table;
}

// Unmapped, when given, takes each character that became '?'.
std::string Encode(std::string_view utf8, std::vector<char32_t>* unmapped)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < utf8.size()) {
        // A run of ASCII is its own bytes.
        std::size_t end = pos;
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80)
            ++end;
        out.append(utf8.data() + pos, end - pos);
        pos = end;
        // When the input ends in ASCII, no sequence is left to decode.
        if (pos == utf8.size())
            break;
        Utf8Next(utf8, pos, cp);
        // An invalid byte decodes as U+FFFD, which has no byte either.
        const int byte = UnicodeToCp1250(cp);
        // A code point with no byte writes '?' and, when Unmapped is given, is recorded; a '?'
        // already in the input is ASCII and is not recorded.
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
        if (byte < 0 && unmapped)
            unmapped->push_back(cp);
    }
    return out;
}

} // namespace

char32_t Cp1250ToUnicode(unsigned char byte)
{
    // Example: byte 0x41 returns U+0041, while a byte of 0x80 or above reads kHigh at byte - 0x80.
    return byte < 0x80 ? char32_t(byte) : char32_t(kHigh[byte - 0x80]);
}

int UnicodeToCp1250(char32_t codePoint)
{
    if (codePoint < 0x80)
        return int(codePoint);
    // A code point above the table's end returns -1 without reading it; below that, a 0 entry also
    // gives -1.
    if (codePoint > kHighestMapped)
        return -1;
    const std::uint8_t byte = HighBytes()[codePoint];
    return byte != 0 ? int(byte) : -1;
}

std::string Cp1250ToUtf8(std::string_view bytes)
{
    const auto& high = HighUtf8();
    // Two passes: the first sums the exact output length (1 for ASCII, the stored UTF-8 length for
    // a high byte), so the string is allocated once and the second pass writes into it.
    std::size_t size = 0;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        size += byte < 0x80 ? 1 : high[byte - 0x80].size();
    }
    std::string out(size, '\0');
    char* next = out.data();
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *next++ = c;
        } else {
            const std::string& utf8 = high[byte - 0x80];
            next = std::copy(utf8.begin(), utf8.end(), next);
        }
    }
    return out;
}

std::string Utf8ToCp1250(std::string_view utf8)
{
    return Encode(utf8, nullptr);
}

std::string Utf8ToCp1250(std::string_view utf8, std::vector<char32_t>& unmapped)
{
    return Encode(utf8, &unmapped);
}

} // namespace platform
