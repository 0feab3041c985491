/*
 * Reference versions of the tokenizer, the value decoder and the plain reader, plus ReadOutcome,
 * which renders either reader's result or error as one string so the two can be compared.
 * ScanToken advances a TTextStream and keeps its Line, Char and InTag in step. ReadNode and
 * ReadDocument pull tokens through it, decode values with XmlDecodeValue and build Node trees, and
 * every error message reads those counters. XmlDecodeValue picks the encoding for each value, and
 * XmlDecode handles CDATA, entities and control bytes at the edges.
 */
#pragma once
// The scanner, the value decoder and the plain document reader as first written: one byte at
// a time, one string per entity, one token at a time. The tests compare the library's
// versions with these on random inputs.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "XmlLight/FastStrings.h"
#include "XmlLight/LhXMLNode.h"
#include "XmlLight/LhXmlDocument.h"
#include "XmlLight/XmlText.h"
#include "platform/Cp1250.h"
#include "platform/Utf8.h"

namespace xml_reference {

// Reads one token: the text from its first to its last non-separator byte, with the syntax marks
// met on the way collected in flags. A token ends at '=', at '>', at a closing quote, at a
// separator after text, or at a '<' after text, which is left unread. On <A x="1"/> the calls give
// A with tfOpen, x with tfEquals, 1 with no flags, then an empty token with tfSlash, tfClose and
// tfEnd.
inline void ScanToken(TTextStream& stream, std::string_view& token, std::uint8_t& flags)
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
            // Char counts every quoted byte as a column, LFs included.
            stream.Char += static_cast<unsigned>(stop - pos);
            pos = stop;
            // An unclosed quote runs to the end of the data; the loop stops, and tfEnd is set
            // below.
            if (quote == std::string_view::npos)
                break;
            quoted = false;
            // The closing quote ends the token, and the ++pos below steps past it, so quotes never
            // enter the token.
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
                // A slash after text, as in <A/> or x=1/>, sets tfSlashAfter; one before any text,
                // as in </A> or />, sets tfSlash.
                flags |= hasText ? tfSlashAfter : tfSlash;
                break;
            case '?':
                flags |= tfQuestion;
                break;
            // An LF ends text, moves to the next line and resets Char; continue skips the Char
            // increment below, so the next byte is column 0.
            case '\n':
                ended = hasText;
                ++stream.Line;
                stream.Char = 0;
                ++pos;
                continue;
            case ' ':
            case '\t':
            case '\r':
            // The three byte-order-mark bytes separate tokens just like white space.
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
    // A token with no text is an empty view rather than a view at pos.
    token = first == std::string_view::npos ? std::string_view()
                                            : data.substr(first, last + 1 - first);
    // tfEnd marks that the data ran out with this token.
    if (pos >= data.size())
        flags |= tfEnd;
    // InTag records whether the last mark seen was '<' or '>', for the end-of-text error.
    if (flags & tfClose)
        stream.InTag = false;
    else if (flags & tfOpen)
        stream.InTag = true;
}

namespace detail {

// True for Unicode scalar values: up to U+10FFFF and outside the surrogate range.
inline bool IsValidCodePoint(std::uint32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Decodes the entity whose text after '&' starts `ahead`; `consumed` counts through the ';'.
inline bool DecodeEntity(std::string_view ahead, bool utf8, std::string& produced,
                         std::size_t& consumed)
{
    // Without ';' there is no entity, and the '&' stays literal.
    const std::size_t semi = ahead.find(';');
    if (semi == std::string_view::npos)
        return false;
    const std::string_view body = ahead.substr(0, semi);
    consumed = semi + 1;
    produced.clear();
    // Numeric references are # plus decimal digits or #x plus hex digits; the size check keeps
    // digits non-empty before its first byte is read.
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
        // The whole digit run must parse and fit in 32 bits, or the text stays literal.
        if (ec != std::errc() || end != digits.data() + digits.size())
            return false;
        char32_t c = value;
        // This path is reached for values converted from code page 1250, where a number up to 0xFF
        // is read as the code page 1250 byte of that number rather than as a code point.
        if (!utf8 && value <= 0xFF)
            c = platform::Cp1250ToUnicode(static_cast<unsigned char>(value));
        else if (!IsValidCodePoint(value))
            return false;
        // A zero code point is kept as one NUL byte.
        if (c == 0)
            produced.push_back('\0');
        else
            platform::Utf8Append(produced, c);
        return true;
    }
    // Named entities are 2 to 4 letters long (lt, gt, amp, quot, apos); anything else stays
    // literal.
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

// Trims bytes below 32 (tabs, CR, LF and other controls) from both ends; the ones inside stay.
inline std::string_view StripControls(std::string_view text)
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

// Returns the CDATA text without its last three code points, the expected ]]>. For <![CDATA[x]]>
// the body is x]]>, the code point starts are 0, 1, 2, 3, and the cut at starts[1] = 1 leaves x.
// Fewer than three code points give an empty text.
inline std::string_view CDataBody(std::string_view text)
{
    const std::string_view body = text.substr(kCData.size());
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    char32_t c = 0;
    // starts collects each code point's offset and finally the offset where Utf8Next returned
    // false, which pop_back then drops.
    while (starts.push_back(pos), platform::Utf8Next(body, pos, c)) {
    }
    starts.pop_back();
    return starts.size() < 3 ? std::string_view() : body.substr(0, starts[starts.size() - 3]);
}

} // namespace detail

inline std::string XmlDecode(std::string_view text, bool utf8)
{
    using namespace detail;
    // A value that begins with <![CDATA[ is taken raw, with no entity decoding or trimming.
    if (text.size() >= kCData.size() && ::XmlSameText(text.substr(0, kCData.size()), kCData)) {
        return std::string(CDataBody(text));
    }
    // Without '&', only the control bytes at the edges are trimmed.
    if (text.find('&') == std::string_view::npos)
        return std::string(StripControls(text));

    // Walks from the end; `rev` holds the text right of the walk, reversed, so that what an
    // entity produced is never decoded again.
    std::string rev;
    rev.reserve(text.size());
    std::string ahead;
    std::string produced;
    // For &amp;lt; the only '&' sees amp;lt; ahead: amp; becomes '&' and the lt; after it stays
    // text, giving &lt; rather than '<'.
    for (std::size_t k = text.size(); k-- > 0;) {
        const char c = text[k];
        // Fewer than three bytes ahead cannot hold even the shortest entity, such as lt;.
        if (c == '&' && rev.size() >= 3) {
            const std::size_t n = std::min(rev.size(), kEntityWindow);
            // ahead is the text to the right of '&' in reading order, at most kEntityWindow bytes.
            ahead.assign(rev.rbegin(), rev.rbegin() + static_cast<std::ptrdiff_t>(n));
            std::size_t consumed = 0;
            if (DecodeEntity(ahead, utf8, produced, consumed)) {
                // Drops the entity's bytes up to and including ';', and puts what it produced in
                // their place, reversed like the rest.
                rev.resize(rev.size() - consumed);
                rev.append(produced.rbegin(), produced.rend());
                continue;
            }
        }
        // A failed entity leaves the '&' as a literal byte.
        rev.push_back(c);
    }
    std::reverse(rev.begin(), rev.end());
    const std::string_view kept = StripControls(rev);
    // Trimming runs on the decoded text, so controls produced by entities at the ends, like &#9;,
    // are trimmed too.
    if (kept.size() != rev.size()) {
        const std::size_t front = static_cast<std::size_t>(kept.data() - rev.data());
        rev.erase(front + kept.size());
        rev.erase(0, front);
    }
    return rev;
}

// True when the text reads as code points that encode back to exactly the same bytes; if Utf8Next
// stops early, or reads code points that encode differently, the texts differ.
inline bool IsUtf8(std::string_view text)
{
    std::string again;
    std::size_t pos = 0;
    char32_t c = 0;
    while (platform::Utf8Next(text, pos, c))
        platform::Utf8Append(again, c);
    return again == text;
}

// A value is decoded as UTF-8 only in a file with a BOM, and only if all of it is valid UTF-8;
// otherwise the whole value is converted from code page 1250 first, so one stray byte changes how
// every byte of it reads.
inline std::string XmlDecodeValue(std::string_view raw, bool utf8)
{
    if (utf8 && IsUtf8(raw))
        return xml_reference::XmlDecode(raw, true);
    return xml_reference::XmlDecode(platform::Cp1250ToUtf8(raw), false);
}

// A plain element as the reader leaves it.
struct Node {
    std::string tag;
    TAttribList attributes;
    // The children are owned by their parent; parent is a plain back pointer.
    std::vector<std::unique_ptr<Node>> children;
    // Only children have parent set; the main node's is null, so TagPath starts there.
    Node* parent = nullptr;

    // Tags from the main node down, joined by backslashes, e.g. A\B for B inside A.
    std::string TagPath() const { return parent ? parent->TagPath() + "\\" + tag : tag; }

    // TAG{NAME value}[a=1,b=2](CHILD[],...)
    std::string Dump() const
    {
        std::string out = tag;
        // A NAME attribute shows first in braces, so the comparison also covers the NAME cache.
        if (attributes.HasName())
            out += "{" + attributes.NameValue() + "}";
        out += "[";
        for (std::size_t i = 0; i < attributes.Count(); ++i)
            out += (i ? "," : "") + attributes[i].Name + "=" + attributes[i].Value;
        out += "]";
        if (!children.empty()) {
            out += "(";
            for (std::size_t i = 0; i < children.size(); ++i)
                out += (i ? "," : "") + children[i]->Dump();
            out += ")";
        }
        return out;
    }
};

// Reads the inside of node, whose tag has already been taken, up to its end tag or '/>'.
// Attributes go through store, and child start tags recurse with depth + 1. A text that ends first
// throws the unexpected-end error with node's tag path. depth is node's level, counting the main
// node as 1.
inline void ReadNode(Node& node, TTextStream& stream, bool utf8, unsigned depth)
{
    // Every attribute passes the name check before its value is decoded and put.
    auto store = [&](std::string_view name, std::string_view raw) {
        if (!IsValidXmlName(name))
            throw XLhException(xkBadName, "XML.Bad attribute name:" + std::string(name));
        node.attributes.Put(name, xml_reference::XmlDecodeValue(raw, utf8));
    };

    bool complete = false;
    while (!complete && !stream.AtEnd()) {
        std::string_view token;
        std::uint8_t flags = 0;
        xml_reference::ScanToken(stream, token, flags);

        // For name=value the next token is the value, and its flags, such as tfClose, join this
        // token's.
        if (flags & tfEquals) {
            std::string_view value;
            std::uint8_t valueFlags = 0;
            xml_reference::ScanToken(stream, value, valueFlags);
            store(token, value);
            flags |= valueFlags;
        } else if (flags == 0 && !token.empty()) {
            // Saves the stream state so the look-ahead can be undone.
            const std::size_t position = stream.Position();
            const unsigned line = stream.Line, chr = stream.Char;
            const bool inTag = stream.InTag;
            std::string_view next;
            std::uint8_t nextFlags = 0;
            xml_reference::ScanToken(stream, next, nextFlags);
            // For x ="1" the look-ahead is an empty token ending in '=', so x takes the value that
            // follows.
            if ((nextFlags & tfEquals) && next.empty()) {
                flags |= nextFlags;
                std::string_view value;
                std::uint8_t valueFlags = 0;
                xml_reference::ScanToken(stream, value, valueFlags);
                flags |= valueFlags;
                store(token, value);
            } else if (nextFlags & tfEquals) {
                store(token, {});
                std::string_view value;
                std::uint8_t valueFlags = 0;
                xml_reference::ScanToken(stream, value, valueFlags);
                store(next, value);
                // The bare name carried no marks, so the flags are those of b and its value.
                flags = nextFlags | valueFlags;
            } else {
                // Anything else belongs to the next round: the stream goes back to just after the
                // name, which is stored empty, as <A x ></A> gives x=.
                stream.SetPosition(position);
                stream.Line = line;
                stream.Char = chr;
                stream.InTag = inTag;
                store(token, {});
            }
        }

        // A start tag; a lone '<' at the end of the text breaks out and leaves the node
        // incomplete.
        if ((flags & tfOpen) && !(flags & tfSlash)) {
            if (token.empty() && flags == (tfOpen | tfEnd))
                break;
            // A child at depth + 1 would exceed kXmlMaxDepth levels.
            if (depth >= kXmlMaxDepth)
                throw XLhException(xkTooDeep,
                                   fmt::format("Xml. Nodes nested too deep. Line={} Char={}",
                                               stream.Line + 1, stream.Char + 1));
            if (!IsValidXmlName(token))
                throw XLhException(xkBadName, "XML. Wrong node name:" + std::string(token));
            auto child = std::make_unique<Node>();
            child->tag = token;
            child->parent = &node;
            Node& added = *node.children.emplace_back(std::move(child));
            // <B/> has its slash after the name and is already complete; otherwise the child's
            // content follows.
            if (!(flags & tfSlashAfter))
                ReadNode(added, stream, utf8, depth + 1);
        } else if (flags & tfSlash) {
            if ((flags & tfOpen) && token != node.tag)
                throw XLhException(
                    xkClosingWrongNode,
                    fmt::format("XML. Clossing wrong node: {}. Line={} Char={}",
                                node.TagPath() + "\\" + std::string(token), stream.Line + 1,
                                stream.Char + 1));
            complete = true;
        }
        // Running out of text ends the loop whether or not the node was closed.
        if (flags & tfEnd)
            break;
    }
    if (!complete)
        throw XLhException(xkUnexpectedEnd,
                           fmt::format("Xml. Unexpected end of file in node: {}. Line={} Char={}",
                                       node.TagPath(), stream.Line + 1, stream.Char + 1));
}

// A whole document read plain: its main node.
inline std::unique_ptr<Node> ReadDocument(std::string_view bytes, TAttribList& declaration)
{
    // Throws with the text and the 1-based Line and Char of the stream.
    const auto raise = [](int kind, std::string_view text, const TTextStream& stream) {
        throw XLhException(kind, fmt::format("{} Line={} Char={}", text, stream.Line + 1,
                                             stream.Char + 1));
    };
    TTextStream stream(bytes, TTextStream::Borrow{});
    // The text counts as UTF-8 only when it has a byte-order mark, which is skipped; without one,
    // values are code page 1250 whatever the declaration says.
    const bool utf8 = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    stream.SetPosition(utf8 ? 3 : 0);
    std::unique_ptr<Node> main;
    bool inDeclaration = false;
    while (!stream.AtEnd()) {
        std::string_view token;
        std::uint8_t flags = 0;
        xml_reference::ScanToken(stream, token, flags);
        // Skips white space and a lone '<' at the very end; the latter leaves InTag set for the
        // error below.
        if (token.empty() && ((flags & ~tfEnd) == 0 || flags == (tfOpen | tfEnd)))
            continue;
        // Outside the declaration every token must open a tag, and no end tag may appear at the
        // top level.
        if ((!inDeclaration && !(flags & tfOpen)) || (flags & tfOpen && flags & tfSlash))
            raise(xkSectionNotOpen, "Xml. Section is not open.", stream);
        if ((flags & tfOpen) && !(flags & tfQuestion)) {
            // Only one main node is allowed; a second start tag after it fails.
            if (main)
                raise(xkDuplicatedMain, "Xml Error. Duplicated main node.", stream);
            if (!IsValidXmlName(token))
                throw XLhException(xkBadName, "XML. Wrong node name:" + std::string(token));
            main = std::make_unique<Node>();
            main->tag = token;
            // The main node's content is read at depth 1; <A/> has none.
            if (!(flags & tfSlashAfter))
                ReadNode(*main, stream, utf8, 1);
            continue;
        }
        // <?xml starts the declaration, and its name=value pairs go into declaration until ?>.
        if ((flags & tfOpen) && (flags & tfQuestion))
            inDeclaration = true;
        if (inDeclaration) {
            if (flags & tfEquals) {
                std::string_view value;
                std::uint8_t valueFlags = 0;
                xml_reference::ScanToken(stream, value, valueFlags);
                declaration.Put(token, xml_reference::XmlDecodeValue(value, utf8));
                flags |= valueFlags;
            }
            // The '>' that ends the declaration must come with '?' in the same token, as in ?>.
            if (flags & tfClose) {
                if (!(flags & tfQuestion))
                    throw XLhException(xkDeclaration,
                                       "Xml Error. Clossing Xml attributes without \"?\".");
                inDeclaration = false;
            }
        }
    }
    // The data ran out between a '<' and its '>'.
    if (stream.InTag)
        raise(xkUnexpectedEnd, "Xml. Unexpected end of file in a tag.", stream);
    // Only white space or a declaration was read.
    if (!main)
        raise(xkUnexpectedEnd, "Xml. Unexpected end of file before the main node.", stream);
    return main;
}

// The main node, the declaration or the error of a plain read of the document, by the
// library or by the reference, as one text.
inline std::string ReadOutcome(const std::string& text, bool library)
{
    // Copies a library tree into Node form; self lets the lambda recurse. Parents are not set,
    // since Dump does not use them.
    const auto copy = [](const TLhXMLNode& node, Node& into, const auto& self) -> void {
        into.tag = node.Tag();
        into.attributes = node.Attributes();
        for (std::size_t i = 0; i < node.ChildCount(); ++i)
            self(*node.GetChild(i), *into.children.emplace_back(std::make_unique<Node>()), self);
    };
    try {
        std::unique_ptr<Node> main;
        TAttribList declaration;
        if (library) {
            TLhXmlDocument doc;
            TTextStream stream(text, TTextStream::Borrow{});
            doc.ReadFromStream(stream, true);
            if (doc.MainNode())
                copy(*doc.MainNode(), *(main = std::make_unique<Node>()), copy);
            declaration = doc.Declaration();
        } else {
            // The reference read either returns a main node or throws.
            main = ReadDocument(text, declaration);
        }
        std::string out = main ? main->Dump() : "<none>";
        // Declaration items follow the dump as name=value pairs, separated by spaces.
        for (const auto& item : declaration)
            out += " " + item.Name + "=" + item.Value;
        return out;
    } catch (const XLhException& e) {
        // Errors become their kind and text, so a case matches only if both readers fail in the
        // same way.
        return "error " + std::to_string(e.Kind()) + ": " + e.what();
    }
}

} // namespace xml_reference
