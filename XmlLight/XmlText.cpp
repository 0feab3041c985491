#include "XmlLight/XmlText.h"

#include <algorithm>
#include <charconv>

#include "XmlLight/FastStrings.h"
#include "XmlLight/LhXMLNode.h"
#include "platform/Cp1250.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

// ---- scanner --------------------------------------------------------------------------------

void ScanToken(TTextStream& stream, std::string_view& token, std::uint8_t& flags)
{
    const std::string_view data = stream.Data();
    std::size_t pos = stream.Position();
    std::size_t first = std::string_view::npos;
    std::size_t last = 0;
    bool quoted = false;
    bool ended = false;
    flags = 0;

    while (!ended && pos < data.size()) {
        const auto c = static_cast<unsigned char>(data[pos]);
        const bool hasText = first != std::string_view::npos;
        if (quoted) {
            // Every byte up to the closing quote is text; an LF there is not a line.
            const std::size_t quote = data.find('"', pos);
            const std::size_t stop = quote == std::string_view::npos ? data.size() : quote;
            if (stop > pos) {
                if (!hasText)
                    first = pos;
                last = stop - 1;
            }
            stream.Char += static_cast<unsigned>(stop - pos);
            pos = stop;
            if (quote == std::string_view::npos)
                break;
            quoted = false;
            ended = true;
        } else {
            switch (c) {
            case '"':
                quoted = true;
                break;
            case '=':
                flags |= tfEquals;
                ended = true;
                break;
            case '>':
                flags |= tfClose;
                ended = true;
                break;
            case '<':
                if (hasText) {
                    ended = true;
                    continue;  // left for the next token
                }
                flags |= tfOpen;
                break;
            case '/':
                flags |= hasText ? tfSlashAfter : tfSlash;
                break;
            case '?':
                flags |= tfQuestion;
                break;
            case '\n':
                ended = hasText;
                ++stream.Line;
                stream.Char = 0;
                ++pos;
                continue;
            case ' ':
            case '\t':
            case '\r':
            case 0xBB:
            case 0xBF:
            case 0xEF:
                ended = hasText;
                break;
            default:
                if (!hasText)
                    first = pos;
                last = pos;
                break;
            }
        }
        ++pos;
        ++stream.Char;
    }
    stream.SetPosition(pos);
    token = first == std::string_view::npos ? std::string_view()
                                            : data.substr(first, last + 1 - first);
    if (pos >= data.size())
        flags |= tfEnd;
}

// ---- escaping -------------------------------------------------------------------------------

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendRef(std::string& out, unsigned char byte)
{
    out += "&#x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
    out += ';';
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

bool NeedsUtf8Escape(char c)
{
    return c == '\0' || c == '"' || c == '&' || c == '<' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

void XmlEscapeAppend(std::string& out, std::string_view text, bool utf8)
{
    if (utf8) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (NeedsUtf8Escape(text[i])) {
                out.append(text.data() + start, i - start);
                AppendRef(out, static_cast<unsigned char>(text[i]));
                start = i + 1;
            }
        }
        out.append(text.data() + start, text.size() - start);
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

bool IsValidCodePoint(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Decodes the entity whose text after '&' starts `ahead`; `consumed` counts through the ';'.
bool DecodeEntity(std::string_view ahead, bool utf8, std::string& produced, std::size_t& consumed)
{
    const std::size_t semi = ahead.find(';');
    if (semi == std::string_view::npos)
        return false;
    const std::string_view body = ahead.substr(0, semi);
    consumed = semi + 1;
    produced.clear();
    if (body.size() >= 2 && body[0] == '#') {
        std::string_view digits = body.substr(1);
        int base = 10;
        if (digits[0] == 'x') {
            digits.remove_prefix(1);
            base = 16;
        }
        if (digits.empty())
            return false;
        std::uint32_t value = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        if (ec != std::errc() || end != digits.data() + digits.size())
            return false;
        char32_t c = value;
        if (!utf8 && value <= 0xFF)
            c = platform::Cp1250ToUnicode(static_cast<unsigned char>(value));
        else if (!IsValidCodePoint(value))
            return false;
        if (c == 0)
            produced.push_back('\0');
        else
            platform::Utf8Append(produced, c);
        return true;
    }
    if (body.size() < 2 || body.size() > 4)
        return false;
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
    produced.push_back(c);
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

} // namespace

std::string XmlDecode(std::string_view text, bool utf8)
{
    if (text.size() >= kCData.size() && XmlSameText(text.substr(0, kCData.size()), kCData)) {
        if (text.size() < kCData.size() + 3)
            return std::string();
        return std::string(text.substr(kCData.size(), text.size() - kCData.size() - 3));
    }
    if (text.find('&') == std::string_view::npos)
        return std::string(StripControls(text));

    // Walks from the end; `rev` holds the text right of the walk, reversed, so that what an
    // entity produced is never decoded again.
    std::string rev;
    rev.reserve(text.size());
    std::string ahead;
    std::string produced;
    for (std::size_t k = text.size(); k-- > 0;) {
        const char c = text[k];
        if (c == '&' && rev.size() >= 3) {
            const std::size_t n = std::min(rev.size(), kEntityWindow);
            ahead.assign(rev.rbegin(), rev.rbegin() + static_cast<std::ptrdiff_t>(n));
            std::size_t consumed = 0;
            if (DecodeEntity(ahead, utf8, produced, consumed)) {
                rev.resize(rev.size() - consumed);
                rev.append(produced.rbegin(), produced.rend());
                continue;
            }
        }
        rev.push_back(c);
    }
    std::reverse(rev.begin(), rev.end());
    const std::string_view kept = StripControls(rev);
    if (kept.size() != rev.size()) {
        const std::size_t front = static_cast<std::size_t>(kept.data() - rev.data());
        rev.erase(front + kept.size());
        rev.erase(0, front);
    }
    return rev;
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
