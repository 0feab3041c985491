#include "XmlLight/XmlText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "XmlLight/FastStrings.h"
#include "XmlLight/LhXMLNode.h"
#include "XmlLight/XmlScanner.h"
#include "platform/Cp1250.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

// ---- scanner --------------------------------------------------------------------------------

void ScanToken(TTextStream& stream, std::string_view& token, std::uint8_t& flags)
{
    xml_scan::ScanTokenInline(stream, token, flags);
}

// ---- escaping -------------------------------------------------------------------------------

namespace {

bool IsValidCodePoint(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

constexpr char kHex[] = "0123456789ABCDEF";

void AppendRef(std::string& out, unsigned char byte)
{
    const char ref[6] = {'&', '#', 'x', kHex[byte >> 4], kHex[byte & 15], ';'};
    out.append(ref, sizeof ref);
}

bool IsPlainAscii(char32_t c)
{
    return c == ' ' || c == '!' || (c >= ',' && c <= ';') || c == '=' || (c >= 'A' && c <= 'Z') ||
           (c >= '[' && c <= ']') || c == '_' || (c >= 'a' && c <= 'z');
}

bool IsPolishCp1250(int byte)
{
    switch (byte) {
    case 0x8C: case 0x8F: case 0x9C: case 0x9F: case 0xA3: case 0xA5:
    case 0xAF: case 0xB3: case 0xB9: case 0xBF: case 0xC6: case 0xCA:
    case 0xD1: case 0xD3: case 0xE6: case 0xEA: case 0xF1: case 0xF3:
        return true;
    default:
        return false;
    }
}

// What UTF-8 mode does with a byte: keeps it, escapes it (NUL, '"', '&', '<', TAB, LF, CR) or,
// from 0x80 up, takes it as part of a character.
enum Utf8ByteClass : std::uint8_t { ubKeep, ubEscape, ubHigh };

struct Utf8ByteClasses {
    Utf8ByteClass of[256] = {};
    constexpr Utf8ByteClasses()
    {
        for (const char c : {'\0', '"', '&', '<', '\t', '\n', '\r'})
            of[static_cast<unsigned char>(c)] = ubEscape;
        for (int c = 0x80; c < 0x100; ++c)
            of[c] = ubHigh;
    }
};
constexpr Utf8ByteClasses kUtf8Bytes;

// UTF-8 mode's escaping. With `check`, a value that is not valid UTF-8 leaves `out` as it was
// and gives false.
bool AppendEscapedUtf8(std::string& out, std::string_view text, bool check)
{
    const std::size_t mark = out.size();
    const std::size_t size = text.size();
    std::size_t start = 0;
    std::size_t i = 0;
    while (true) {
        while (i < size && kUtf8Bytes.of[static_cast<unsigned char>(text[i])] == ubKeep)
            ++i;
        if (i == size)
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (kUtf8Bytes.of[c] == ubEscape) {
            out.append(text.data() + start, i - start);
            AppendRef(out, c);
            start = ++i;
        } else if (!check) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < size &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            i += 2;  // the Polish letters, without a call
        } else if (const std::size_t length = platform::Utf8SequenceLength(text, i); length != 0) {
            i += length;
        } else {
            out.resize(mark);
            return false;
        }
    }
    out.append(text.data() + start, size - start);
    return true;
}

} // namespace

void XmlEscapeAppend(std::string& out, std::string_view text, bool utf8)
{
    if (utf8) {
        AppendEscapedUtf8(out, text, false);
        return;
    }
    std::size_t pos = 0;
    std::size_t before = 0;
    char32_t c = 0;
    while (platform::Utf8Next(text, pos, c)) {
        if (IsPlainAscii(c)) {
            out += static_cast<char>(c);
        } else {
            // A reference names a Unicode character, so a byte that stands for another
            // character than its own number is written as it is.
            const int byte = platform::UnicodeToCp1250(c);
            if (IsPolishCp1250(byte) || (byte >= 0x80 && static_cast<char32_t>(byte) != c))
                out.append(text.data() + before, pos - before);
            else if (byte < 0 && c > 0xFF)
                out += fmt::format("&#x{:X};", static_cast<std::uint32_t>(c));
            else
                AppendRef(out, static_cast<unsigned char>(byte < 0 ? '?' : byte));
        }
        before = pos;
    }
}

std::string XmlEscape(std::string_view text, bool utf8)
{
    std::string out;
    out.reserve(text.size());
    XmlEscapeAppend(out, text, utf8);
    return out;
}

// ---- decoding -------------------------------------------------------------------------------

namespace {

// The value of a digit in base 10 or 16, -1 for none.
int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the entity whose text after '&' starts `ahead` into `produced` (at most 4 bytes);
// `consumed` counts through the ';'. What an entity produces is never longer than the entity
// with its '&' (a character of n UTF-8 bytes needs a number of at least n + 1 characters).
bool DecodeEntity(std::string_view ahead, bool utf8, char* produced, std::size_t& producedSize,
                  std::size_t& consumed)
{
    if (ahead[0] == '#') {
        // The body up to the first ';' must be all digits: the digits end at that ';'.
        const bool hex = ahead[1] == 'x';
        const std::uint64_t base = hex ? 16 : 10;
        const std::size_t start = hex ? 2 : 1;
        std::size_t semi = start;
        std::uint64_t value = 0;
        bool overflow = false;
        for (int digit = 0; semi < ahead.size() && (digit = DigitValue(ahead[semi], hex)) >= 0;
             ++semi) {
            value = value * base + static_cast<std::uint64_t>(digit);
            overflow = overflow || value > 0xFFFFFFFFu;
        }
        if (semi == start || semi == ahead.size() || ahead[semi] != ';' || overflow)
            return false;
        consumed = semi + 1;
        char32_t c = static_cast<char32_t>(value);
        if (!utf8 && value <= 0xFF)
            c = platform::Cp1250ToUnicode(static_cast<unsigned char>(value));
        else if (!IsValidCodePoint(value))
            return false;
        producedSize = platform::Utf8Encode(c, produced);
        return true;
    }
    // A named entity has 2 to 4 characters.
    const std::size_t semi = ahead.substr(0, 5).find(';');
    if (semi == std::string_view::npos || semi < 2)
        return false;
    const std::string_view body = ahead.substr(0, semi);
    consumed = semi + 1;
    char c = 0;
    if (body == "amp")
        c = '&';
    else if (body == "lt")
        c = '<';
    else if (body == "gt")
        c = '>';
    else if (body == "quot")
        c = '"';
    else if (body == "apos")
        c = '\'';
    else
        return false;
    produced[0] = c;
    producedSize = 1;
    return true;
}

std::string_view StripControls(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) < 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 32)
        text.remove_suffix(1);
    return text;
}

constexpr std::string_view kCData = "<![CDATA[";
// The longest entity text after '&' that can decode (leading zeros aside).
constexpr std::size_t kEntityWindow = 64;

// The text after "<![CDATA[" without its last three characters, cut between characters.
std::string_view CDataBody(std::string_view text)
{
    const std::string_view body = text.substr(kCData.size());
    std::size_t starts[3] = {};
    std::size_t count = 0;
    std::size_t pos = 0;
    char32_t c = 0;
    for (std::size_t start = 0; platform::Utf8Next(body, pos, c); start = pos)
        starts[count++ % 3] = start;
    return count < 3 ? std::string_view() : body.substr(0, starts[count % 3]);
}

bool IsCData(std::string_view text)
{
    return text.size() >= kCData.size() && text[0] == '<' &&
           XmlSameText(text.substr(0, kCData.size()), kCData);
}

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

// Flags, in the high bit of each byte, the bytes of a word that are '&' or, where `highMask`
// holds their high bit, 0x80 or above. The lowest flag is a true hit: borrows only run towards
// higher bytes.
inline std::uint64_t SpecialBytes(std::uint64_t word, std::uint64_t highMask)
{
    const std::uint64_t amps = word ^ (kOnes * '&');
    return (word & highMask) | ((amps - kOnes) & ~amps & kHighs);
}

// Copies from p to o up to the next '&' or, with `stopAtHigh`, byte 0x80 or above, or to
// end; moves both past what it copied. The output may take 8 bytes wherever the input has 8
// left.
inline void CopyToSpecial(const char*& p, const char* end, char*& o, bool stopAtHigh)
{
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    const std::uint64_t highMask = stopAtHigh ? kHighs : 0;
    while (end - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        std::memcpy(o, &word, 8);
        if (const std::uint64_t found = SpecialBytes(word, highMask); found != 0) {
            const int skip = std::countr_zero(found) / 8;
            p += skip;
            o += skip;
            return;
        }
        p += 8;
        o += 8;
    }
    while (p < end && *p != '&' && !(stopAtHigh && static_cast<unsigned char>(*p) >= 0x80))
        *o++ = *p++;
}

// XmlDecode of text that is not CDATA, walking forward and writing straight into `out`. An
// entity then sees the text as the file holds it, where the backward walk sees what the
// entities to its right produced; the two differ only when an entity that fails to decode
// reaches the next '&'. Then, and with `checkUtf8` for text that is not valid UTF-8, this
// gives up (false).
bool DecodeForward(std::string_view text, bool utf8, bool checkUtf8, std::string& out)
{
    // Nothing decodes longer than its text, so the output fits in text.size() bytes and never
    // runs ahead of the input.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    out.resize(text.size());
    char* o = out.data();
    for (const char* p = begin;;) {
        CopyToSpecial(p, end, o, checkUtf8);
        if (p == end)
            break;
        if (*p != '&') {
            const auto lead = static_cast<unsigned char>(*p);
            if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 &&
                (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
                o[0] = p[0];  // the Polish letters, without a call
                o[1] = p[1];
                o += 2;
                p += 2;
                continue;
            }
            const std::size_t length = platform::Utf8SequenceLength(text, static_cast<std::size_t>(p - begin));
            if (length == 0)
                return false;
            std::memcpy(o, p, length);
            o += length;
            p += length;
            continue;
        }
        // "&#xHH;", as the writer puts a character, without a call.
        if (end - p >= 6 && p[1] == '#' && p[2] == 'x' && p[5] == ';') {
            const int high = DigitValue(p[3], true);
            const int low = DigitValue(p[4], true);
            if ((high | low) >= 0) {
                const auto byte = static_cast<unsigned char>(high * 16 + low);
                o += platform::Utf8Encode(utf8 ? char32_t{byte} : platform::Cp1250ToUnicode(byte), o);
                p += 6;
                continue;
            }
        }
        const std::string_view ahead =
            text.substr(static_cast<std::size_t>(p + 1 - begin), kEntityWindow);
        std::size_t producedSize = 0;
        std::size_t consumed = 0;
        if (ahead.size() >= 3 && DecodeEntity(ahead, utf8, o, producedSize, consumed)) {
            o += producedSize;
            p += 1 + consumed;
            continue;
        }
        if (ahead.find('&') != std::string_view::npos)
            return false;
        *o++ = '&';
        ++p;
    }
    const std::string_view kept = StripControls(std::string_view(out.data(), o - out.data()));
    if (kept.data() != out.data())
        std::memmove(out.data(), kept.data(), kept.size());
    out.resize(kept.size());
    return true;
}

} // namespace

std::string XmlDecode(std::string_view text, bool utf8)
{
    if (IsCData(text))
        return std::string(CDataBody(text));
    if (text.find('&') == std::string_view::npos)
        return std::string(StripControls(text));
    if (std::string out; DecodeForward(text, utf8, false, out))
        return out;

    // Walks from the end, filling a buffer from its end: buf[w, size) is the decoded text
    // right of the walk, so that what an entity produced is never decoded again, yet is seen
    // by an entity that starts further left.
    const std::size_t size = text.size();
    char local[256];
    std::unique_ptr<char[]> heap;
    char* const buf = size <= sizeof local ? local : (heap.reset(new char[size]), heap.get());
    std::size_t w = size;
    std::size_t k = size;
    while (k > 0) {
        const void* found = memrchr(text.data(), '&', k);
        const std::size_t amp = found ? static_cast<const char*>(found) - text.data() : 0;
        const std::size_t from = found ? amp + 1 : 0;
        w -= k - from;
        std::memcpy(buf + w, text.data() + from, k - from);
        if (!found)
            break;
        k = amp;
        if (size - w >= 3) {
            char produced[4];
            std::size_t producedSize = 0;
            std::size_t consumed = 0;
            const std::string_view ahead(buf + w, std::min(size - w, kEntityWindow));
            if (DecodeEntity(ahead, utf8, produced, producedSize, consumed)) {
                w = w + consumed - producedSize;
                std::memcpy(buf + w, produced, producedSize);
                continue;
            }
        }
        buf[--w] = '&';
    }
    return std::string(StripControls(std::string_view(buf + w, size - w)));
}

namespace {

// ASCII only, no '&' and not starting with '<'.
bool IsPlainValue(std::string_view text)
{
    if (!text.empty() && text[0] == '<')
        return false;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if (SpecialBytes(word, kHighs) != 0)
            return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80 || text[i] == '&')
            return false;
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        // Plain ASCII, eight bytes at a time.
        std::uint64_t word = 0;
        if (text.size() - i >= 8 &&
            (std::memcpy(&word, text.data() + i, 8), (word & kHighs) == 0)) {
            i += 8;
        } else if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else {
            const std::size_t length = platform::Utf8SequenceLength(text, i);
            if (length == 0)
                return false;
            i += length;
        }
    }
    return true;
}

} // namespace

void XmlDecodeValueTo(std::string_view raw, bool utf8, std::string& out)
{
    // Plain ASCII without entities or CDATA reads the same in both modes. (Clearing and
    // appending costs less than assigning.)
    if (IsPlainValue(raw)) {
        out.clear();
        out.append(StripControls(raw));
    } else if (!(utf8 && !IsCData(raw) && DecodeForward(raw, true, true, out))) {
        out = utf8 && IsValidUtf8(raw) ? XmlDecode(raw, true)
                                       : XmlDecode(platform::Cp1250ToUtf8(raw), false);
    }
}

std::string XmlDecodeValue(std::string_view raw, bool utf8)
{
    std::string out;
    XmlDecodeValueTo(raw, utf8, out);
    return out;
}

// ---- Booleans, numbers, splitting -----------------------------------------------------------

namespace {
constexpr std::string_view kBoolWords[9][2] = {
    {"false", "true"}, {"fałsz", "prawda"}, {"0", "1"},   {"fail", "-1"}, {"no", "yes"},
    {"nie", "tak"},    {"n", "y"},          {"n", "t"},   {"off", "on"},
};
} // namespace

bool XmlStrToBool(std::string_view text, bool& value, int& pairIndex, bool prefix)
{
    if (text.empty())
        return false;
    const std::string lower = platform::LowerCase(text);
    for (int i = 0; i < 9; ++i) {
        for (int v = 0; v < 2; ++v) {
            if (kBoolWords[i][v] == lower) {
                value = v == 1;
                pairIndex = i;
                return true;
            }
        }
    }
    if (!prefix)
        return false;
    bool found = false;
    bool foundValue = false;
    int foundIndex = 0;
    for (int i = 0; i < 9; ++i) {
        for (int v = 0; v < 2; ++v) {
            if (!kBoolWords[i][v].starts_with(lower))
                continue;
            if (found && foundValue != (v == 1))
                return false;
            found = true;
            foundValue = v == 1;
            foundIndex = i;
        }
    }
    if (found) {
        value = foundValue;
        pairIndex = foundIndex;
    }
    return found;
}

std::string XmlBoolToStr(bool value) { return value ? "1" : "0"; }

std::string XmlFloatToStr(double value) { return platform::FloatToStr(value, '.'); }

void SplitString(std::string_view text, std::vector<std::string>& list, char delimiter)
{
    list.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t head = pos;
        char quote = 0;
        while (pos < text.size()) {
            const char c = text[pos];
            if (quote == 0 && (c == delimiter || c == '\r' || c == '\n'))
                break;
            if (c == '"' || c == '\'') {
                if (quote == c)
                    quote = 0;
                else if (quote == 0)
                    quote = c;
            }
            ++pos;
        }
        if (pos > head)
            list.emplace_back(text.substr(head, pos - head));
        ++pos;
    }
}

// ---- writing --------------------------------------------------------------------------------

namespace {

// Printable ASCII that UTF-8 mode does not escape: from ' ' to '~' but '"', '&' and '<'.
bool IsPrintableAscii(std::string_view text)
{
    bool plain = true;
    for (const char c : text)
        plain &= c >= ' ' && c <= '~' && c != '"' && c != '&' && c != '<';
    return plain;
}

// A read drops control characters at both ends of a value, but not from a CDATA section,
// which holds any text without a '"'.
bool NeedsCData(std::string_view value)
{
    return !value.empty() &&
           (static_cast<unsigned char>(value.front()) < 32 ||
            static_cast<unsigned char>(value.back()) < 32) &&
           value.find('"') == std::string_view::npos;
}

} // namespace

void XmlAppendValue(std::string& out, std::string_view value, bool utf8)
{
    // Most values are short words and numbers that need nothing.
    if (utf8 && value.size() < 16 && IsPrintableAscii(value)) {
        out += value;
        return;
    }
    if (utf8 && !NeedsCData(value) && AppendEscapedUtf8(out, value, true))
        return;
    std::string text;
    if (!IsValidUtf8(value)) {
        text = platform::Cp1250ToUtf8(value);
        value = text;
    }
    if (NeedsCData(value)) {
        out += kCData;
        if (utf8)
            out += value;
        else
            out += platform::Utf8ToCp1250(value);
        out += "]]>";
    } else if (utf8) {
        XmlEscapeAppend(out, value, true);
    } else {
        std::string escaped;
        XmlEscapeAppend(escaped, value, false);
        out += platform::Utf8ToCp1250(escaped);
    }
}

void WriteXmlDocument(TLhXMLNode& node, std::string& out, bool declaration, std::uint32_t mask,
                      bool utf8)
{
    if (node.SkipFlags() & mask)
        return;
    if (utf8)
        out += "\xEF\xBB\xBF";
    if (declaration) {
        out += utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                    : "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\r\n";
    }
    node.WriteToStream(out, utf8, mask);
}
