#pragma once
// The token scanner's byte classes and body, shared by ScanToken and the element reader.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "XmlLight/XmlText.h"

namespace xml_scan {

// What a byte does outside quotes.
enum ScanClass : std::uint8_t { scText, scQuote, scEquals, scClose, scOpen, scSlash, scQuestion,
                                scLineFeed, scSpace };

struct ScanClasses {
    ScanClass of[256] = {};
    constexpr ScanClasses()
    {
        of[static_cast<unsigned char>('"')] = scQuote;
        of[static_cast<unsigned char>('=')] = scEquals;
        of[static_cast<unsigned char>('>')] = scClose;
        of[static_cast<unsigned char>('<')] = scOpen;
        of[static_cast<unsigned char>('/')] = scSlash;
        of[static_cast<unsigned char>('?')] = scQuestion;
        of[static_cast<unsigned char>('\n')] = scLineFeed;
        for (const unsigned char c : {' ', '\t', '\r'})
            of[c] = scSpace;
        for (const unsigned char c : {0xBB, 0xBF, 0xEF})
            of[c] = scSpace;
    }
};
constexpr ScanClasses kScan;

// The bytes of tag and attribute names: 0-9, ':', A-Z, '_', a-z.
struct NameChars {
    bool ok[256] = {};
    constexpr NameChars()
    {
        for (int c = '0'; c <= ':'; ++c)
            ok[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c)
            ok[c] = ok[c + 32] = true;
        ok[static_cast<int>('_')] = true;
    }
};
constexpr NameChars kNameChars;

inline bool IsName(std::string_view name)
{
    if (name.empty())
        return false;
    for (const char c : name)
        if (!kNameChars.ok[static_cast<unsigned char>(c)])
            return false;
    return true;
}

// The first '"' in [p, end), or end; eight bytes at a time, as values are short.
inline const char* FindQuote(const char* p, const char* end)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        const std::uint64_t x = word ^ (ones * '"');
        if (((x - ones) & ~x & highs) != 0)
            break;
    }
    while (p < end && *p != '"')
        ++p;
    return p;
}

// ScanToken, inline for the element reader.
inline void ScanTokenInline(TTextStream& stream, std::string_view& token, std::uint8_t& flags)
{
    constexpr std::size_t none = std::string_view::npos;
    const std::string_view data = stream.Data();
    const char* const bytes = data.data();
    const std::size_t size = data.size();
    const auto classOf = [&](std::size_t i) {
        return kScan.of[static_cast<unsigned char>(bytes[i])];
    };

    std::size_t pos = stream.Position();
    std::size_t first = none;
    std::size_t last = 0;
    // Every byte passed counts as a character; only an LF outside quotes starts a new count,
    // so the counter is settled once, from the bytes passed since `counted`.
    unsigned line = stream.Line;
    unsigned chars = stream.Char;
    std::size_t counted = pos;
    std::uint8_t f = 0;
    bool ended = false;

    while (!ended && pos < size) {
        const ScanClass kind = classOf(pos);
        if (kind == scText) {
            if (first == none)
                first = pos;
            do
                ++pos;
            while (pos < size && classOf(pos) == scText);
            last = pos - 1;
            continue;
        }
        if (kind == scSpace) {
            if (first != none) {
                ++pos;
                break;
            }
            do
                ++pos;
            while (pos < size && classOf(pos) == scSpace);
            continue;
        }
        if (kind == scQuote) {
            // Every byte up to the closing quote is text; an LF there is not a line.
            const std::size_t start = pos + 1;
            const std::size_t stop = FindQuote(bytes + start, bytes + size) - bytes;
            if (stop > start) {
                if (first == none)
                    first = start;
                last = stop - 1;
            }
            ended = stop < size;
            pos = ended ? stop + 1 : size;
            continue;
        }
        switch (kind) {
        case scEquals:
            f |= tfEquals;
            ended = true;
            break;
        case scClose:
            f |= tfClose;
            ended = true;
            break;
        case scOpen:
            if (first != none) {
                ended = true;
                continue;  // left for the next token
            }
            f |= tfOpen;
            break;
        case scSlash:
            f |= first != none ? tfSlashAfter : tfSlash;
            break;
        case scQuestion:
            f |= tfQuestion;
            break;
        case scLineFeed:
            ended = first != none;
            ++line;
            chars = 0;
            counted = pos + 1;
            break;
        default:
            break;
        }
        ++pos;
    }
    stream.Line = line;
    stream.Char = chars + static_cast<unsigned>(pos - counted);
    stream.SetPosition(pos);
    token = first == none ? std::string_view() : data.substr(first, last + 1 - first);
    if (pos >= size)
        f |= tfEnd;
    if (f & (tfOpen | tfClose))
        stream.InTag = !(f & tfClose);
    flags = f;
}

// The usual attribute, `name="value"` after white space, in one pass: what two ScanTokens
// give for it, the name's check included. False, with the stream unchanged, for anything
// else.
inline bool ScanAttribute(TTextStream& stream, std::string_view& name, std::string_view& value,
                          std::uint8_t& flags)
{
    const std::string_view data = stream.Data();
    const char* const bytes = data.data();
    const std::size_t size = data.size();
    const auto classOf = [&](std::size_t i) {
        return kScan.of[static_cast<unsigned char>(bytes[i])];
    };

    std::size_t pos = stream.Position();
    unsigned line = stream.Line;
    unsigned chars = stream.Char;
    std::size_t counted = pos;
    for (; pos < size; ++pos) {
        const ScanClass kind = classOf(pos);
        if (kind == scLineFeed) {
            ++line;
            chars = 0;
            counted = pos + 1;
        } else if (kind != scSpace) {
            break;
        }
    }
    const std::size_t first = pos;
    while (pos < size && kNameChars.ok[static_cast<unsigned char>(bytes[pos])])
        ++pos;
    if (pos == first || pos >= size || bytes[pos] != '=')
        return false;
    const std::size_t nameEnd = pos;
    do
        ++pos;
    while (pos < size && classOf(pos) == scSpace);
    if (pos >= size || bytes[pos] != '"')
        return false;
    const std::size_t start = pos + 1;
    const std::size_t stop = FindQuote(bytes + start, bytes + size) - bytes;
    if (stop >= size)
        return false;
    pos = stop + 1;
    stream.Line = line;
    stream.Char = chars + static_cast<unsigned>(pos - counted);
    stream.SetPosition(pos);
    name = data.substr(first, nameEnd - first);
    value = data.substr(start, stop - start);
    flags = pos >= size ? tfEnd : 0;
    return true;
}

} // namespace xml_scan
