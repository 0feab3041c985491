#include "platform/Utf8.h"

namespace platform {

bool Utf8Next(std::string_view text, std::size_t& pos, char32_t& codePoint)
{
    if (pos >= text.size())
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        codePoint = lead;
        ++pos;
        return true;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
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
    }
    bool ok = length != 0 && pos + length <= text.size();
    for (std::size_t i = 1; ok && i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            ok = false;
        else
            cp = (cp << 6) | (next & 0x3F);
    }
    if (ok && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
        ok = false;
    if (!ok) {
        codePoint = 0xFFFD;
        ++pos;
        return true;
    }
    codePoint = cp;
    pos += length;
    return true;
}

void Utf8Append(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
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
    const std::string_view rest = text.substr(Utf8Offset(text, first));
    return std::string(rest.substr(0, Utf8Offset(rest, count)));
}

std::string PadLeft(std::string_view text, std::size_t width)
{
    const std::size_t length = Utf8Length(text);
    std::string out;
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
