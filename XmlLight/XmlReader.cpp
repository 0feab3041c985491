// The element reader of the light XML: attributes and children of one node.

#include <typeinfo>

#include <fmt/format.h>

#include "XmlLight/LhXMLNode.h"
#include "XmlLight/NodeClassRegistry.h"
#include "XmlLight/XmlScanner.h"
#include "XmlLight/XmlText.h"

namespace {

void CheckAttributeName(std::string_view name)
{
    if (!xml_scan::IsName(name))
        throw XLhException(xkBadName, "XML.Bad attribute name:" + std::string(name));
}

} // namespace

void TLhXMLNode::ReadFromStream(TTextStream& stream, bool utf8, bool plain)
{
    ReadNode(stream, utf8, plain, 1);
}

void TLhXMLNode::ReadNode(TTextStream& stream, bool utf8, bool plain, unsigned depth)
{
    // The value is decoded straight into the attribute that takes it.
    const auto put = [&](std::string_view name, std::string_view raw) {
        attributes_.PutWith(name,
                            [&](std::string& value) { XmlDecodeValueTo(raw, utf8, value); });
    };
    const auto store = [&](std::string_view name, std::string_view raw) {
        CheckAttributeName(name);
        put(name, raw);
    };

    bool complete = false;
    while (!complete && !stream.AtEnd()) {
        std::string_view token;
        std::uint8_t flags = 0;
        if (std::string_view value; xml_scan::ScanAttribute(stream, token, value, flags)) {
            put(token, value);
            if (flags & tfEnd)
                break;
            continue;
        }
        xml_scan::ScanTokenInline(stream, token, flags);

        if (flags & tfEquals) {
            std::string_view value;
            std::uint8_t valueFlags = 0;
            xml_scan::ScanTokenInline(stream, value, valueFlags);
            store(token, value);
            flags |= valueFlags;
        } else if (flags == 0 && !token.empty()) {
            // A word and white space: "name = value", "name" followed by another attribute,
            // or a name without a value.
            const std::size_t position = stream.Position();
            const unsigned line = stream.Line, chr = stream.Char;
            std::string_view next;
            std::uint8_t nextFlags = 0;
            xml_scan::ScanTokenInline(stream, next, nextFlags);
            if ((nextFlags & tfEquals) && next.empty()) {
                flags |= nextFlags;
                std::string_view value;
                std::uint8_t valueFlags = 0;
                xml_scan::ScanTokenInline(stream, value, valueFlags);
                flags |= valueFlags;
                store(token, value);
            } else if (nextFlags & tfEquals) {
                store(token, {});
                std::string_view value;
                std::uint8_t valueFlags = 0;
                xml_scan::ScanTokenInline(stream, value, valueFlags);
                store(next, value);
                flags = nextFlags | valueFlags;
            } else {
                stream.SetPosition(position);
                stream.Line = line;
                stream.Char = chr;
                store(token, {});
            }
        }

        if ((flags & tfOpen) && !(flags & tfSlash)) {
            if (token.empty() && flags == (tfOpen | tfEnd))
                break;  // a lone '<' at the end of the file
            if (depth >= kXmlMaxDepth)
                throw XLhException(xkTooDeep,
                                   fmt::format("Xml. Nodes nested too deep. Line={} Char={}",
                                               stream.Line + 1, stream.Char + 1));
            if (!xml_scan::IsName(token))
                throw XLhException(xkBadName, "XML. Wrong node name:" + std::string(token));
            TLhXMLNode* child = AttachChild(
                CreateRegisteredNode(this, plain ? GetTagName() : token, handler_));
            child->tag_.assign(token);
            child->Clear(true);
            if (!(flags & tfSlashAfter))
                child->ReadNode(stream, utf8, plain, depth + 1);
        } else if (flags & tfSlash) {
            if ((flags & tfOpen) && token != tag_)
                throw XLhException(
                    xkClosingWrongNode,
                    fmt::format("XML. Clossing wrong node: {}. Line={} Char={}",
                                GetTagPath() + "\\" + std::string(token), stream.Line + 1,
                                stream.Char + 1));
            complete = true;
        }
        if (flags & tfEnd)
            break;
    }
    // The read values reach the node's fields as set or copied ones do; a plain node's hook
    // does nothing. The hook may change the list, so it gets copies.
    if (typeid(*this) != typeid(TLhXMLNode)) {
        std::string name, value;
        for (std::size_t i = 0; i < attributes_.Count(); ++i) {
            name = attributes_[i].Name;
            value = attributes_[i].Value;
            AttributeChanged(name, value);
        }
    }
    AfterLoad();
}
