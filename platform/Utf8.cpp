/*
 * Reads and writes UTF-8 one character at a time. DecodeAt is the one validity check; Utf8Next
 * steps through text with it and turns each invalid byte into a single U+FFFD. The length, offset,
 * cut and padding helpers all count characters through Utf8Next, so they agree on where every
 * character starts.
 */
#include "platform/Utf8.h"

namespace platform {

namespace {

// The valid character at pos: its length in bytes, 0 for none, and its code point.
std::size_t DecodeAt(std::string_view text, std::size_t pos, char32_t& codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // C0 and C1 are refused as leads because they could only start overlong two-byte forms; F5 and
    // above would go past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, so no byte past the end is read.
    if (text.size() - pos < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms are refused (E0 80 80 decodes to 0, below 0x800), as are values past U+10FFFF
    // and surrogates.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    codePoint = cp;
    return length;
}

} // namespace

bool Utf8Next(std::string_view text, std::size_t& pos, char32_t& codePoint)
{
    if (pos >= text.size())
        return false;
    const std::size_t length = DecodeAt(text, pos, codePoint);
    if (length == 0)
        codePoint = 0xFFFD;
    // An invalid byte is skipped on its own, so the next byte is tried as a new lead: E2 41 gives
    // U+FFFD, then 'A'.
    pos += length == 0 ? 1 : length;
    return true;
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos)
{
    char32_t codePoint = 0;
    return pos < text.size() ? DecodeAt(text, pos, codePoint) : 0;
}

// Nothing is checked here; every value from 0x10000 up takes the four-byte form, so callers pass
// valid code points, as Utf8Append makes sure.
std::size_t Utf8Encode(char32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

void Utf8Append(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    char bytes[4];
    out.append(bytes, Utf8Encode(cp, bytes));
}

std::size_t Utf8Length(std::string_view text)
{
    std::size_t count = 0;
    std::size_t pos = 0;
    char32_t cp = 0;
    while (Utf8Next(text, pos, cp))
        ++count;
    return count;
}

std::size_t Utf8Offset(std::string_view text, std::size_t chars)
{
    std::size_t pos = 0;
    char32_t cp = 0;
    // The loop stops early at the end of the text, leaving pos equal to its size.
    for (std::size_t i = 0; i < chars && Utf8Next(text, pos, cp); ++i) {
    }
    return pos;
}

std::string Utf8Left(std::string_view text, std::size_t count)
{
    return std::string(text.substr(0, Utf8Offset(text, count)));
}

std::string Utf8Mid(std::string_view text, std::size_t first, std::size_t count)
{
    // The second cut counts from the start of the rest; a first index past the end gives an empty
    // rest and an empty result.
    const std::string_view rest = text.substr(Utf8Offset(text, first));
    return std::string(rest.substr(0, Utf8Offset(rest, count)));
}

std::string PadLeft(std::string_view text, std::size_t width)
{
    const std::size_t length = Utf8Length(text);
    std::string out;
    // Width counts characters: "é", two bytes, padded to width 3 gets two blanks.
    if (length < width)
        out.assign(width - length, ' ');
    out.append(text);
    return out;
}

std::string PadRight(std::string_view text, std::size_t width)
{
    const std::size_t length = Utf8Length(text);
    std::string out(text);
    if (length < width)
        out.append(width - length, ' ');
    return out;
}

} // namespace platform
