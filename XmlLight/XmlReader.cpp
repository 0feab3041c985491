// The element reader of the light XML: attributes and children of one node.

#include <typeinfo>
#include <vector>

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

// In a read of plain nodes only, long values wait and are decoded a batch at a time, so that
// their memory blocks come after those of the nodes that hold them rather than between them:
// freeing the tree then leaves the heap in large pieces, where thousands of small gaps would
// slow the next read. A batch's nodes are still in the cache when its values are written.
// (Where any node has hooks, every value is stored as it is read, for the hooks to see.)
constexpr std::size_t kLaterBatch = 256;

// A read in progress.
struct TLhXMLNode::ReadState {
    TTextStream& stream;
    bool utf8;
    bool plain;
    bool valuesWait;
    struct Later {
        TAttribList* list;
        std::size_t index;
        std::string_view raw;
    };
    std::vector<Later> later;

    void DecodeLater()
    {
        for (const auto& [list, index, raw] : later) {
            TAttribItem& item = list->items_[index];
            XmlDecodeValueTo(raw, utf8, item.Value);
            list->Written(item);
        }
        later.clear();
    }
};

void TLhXMLNode::ReadFromStream(TTextStream& stream, bool utf8, bool plain)
{
    // A plain read makes every node of the class registered for its parent's class tag.
    const TRegClassItem* childClass = XmlNodeClasses().Lookup(ClassTag());
    const bool allPlain = plain && typeid(*this) == typeid(TLhXMLNode) &&
                          (!childClass || childClass->Factory == &MakeXmlNode<TLhXMLNode>);
    ReadState state{stream, utf8, plain, allPlain, {}};
    if (allPlain)
        state.later.reserve(kLaterBatch);
    try {
        ReadNode(state, 1);
    } catch (...) {
        state.DecodeLater();  // what was read stands as it would without the wait
        throw;
    }
    state.DecodeLater();
}

void TLhXMLNode::ReadNode(ReadState& state, unsigned depth)
{
    TTextStream& stream = state.stream;
    const bool utf8 = state.utf8;
    const bool plain = state.plain;
    // Values a short string holds without a block of its own.
    static const std::size_t shortValue = std::string().capacity();
    const auto put = [&](std::string_view name, std::string_view raw) {
        bool added = false;
        TAttribItem& item = attributes_.Slot(name, added);
        // A value that replaces another waits too, so that the last still wins.
        if (state.valuesWait && (raw.size() > shortValue || !added)) {
            state.later.push_back(
                {&attributes_, static_cast<std::size_t>(&item - &attributes_[0]), raw});
            if (state.later.size() == kLaterBatch)
                state.DecodeLater();
            return;
        }
        XmlDecodeValueTo(raw, utf8, item.Value);
        attributes_.Written(item);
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
            const bool inTag = stream.InTag;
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
                stream.InTag = inTag;
                store(token, {});
            }
        }

        if ((flags & tfOpen) && !(flags & tfSlash)) {
            if (token.empty() && flags == (tfOpen | tfEnd))
                break;  // a lone '<' at the end of the file: the node stays open
            if (depth >= kXmlMaxDepth)
                throw XLhException(xkTooDeep,
                                   fmt::format("Xml. Nodes nested too deep. Line={} Char={}",
                                               stream.Line + 1, stream.Char + 1));
            if (!xml_scan::IsName(token))
                throw XLhException(xkBadName, "XML. Wrong node name:" + std::string(token));
            TLhXMLNode* child = AttachChild(
                CreateRegisteredNode(this, plain ? GetTagName() : token, handler_));
            child->tag_.clear();
            child->tag_.append(token);
            child->Clear(true);
            if (!(flags & tfSlashAfter))
                child->ReadNode(state, depth + 1);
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
    if (!complete)
        throw XLhException(xkUnexpectedEnd,
                           fmt::format("Xml. Unexpected end of file in node: {}. Line={} Char={}",
                                       GetTagPath(), stream.Line + 1, stream.Char + 1));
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
