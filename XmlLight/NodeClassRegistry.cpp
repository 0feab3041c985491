/*
 * Keeps an ordered list of tag-to-factory entries that is consulted whenever a node is created
 * from a tag. Register adds an entry or handles a duplicate according to its mode, Lookup finds an
 * entry, and Create calls its factory or falls back to a plain TLhXMLNode.
 */
#include "XmlLight/NodeClassRegistry.h"

#include <stdexcept>

#include "XmlLight/FastStrings.h"

void TRegNodeList::Register(TRegClassItem item, int mode)
{
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->Tag != item.Tag)
            continue;
        switch (mode) {
        case rmReplace:
            // Replacing erases and then appends, so the new entry moves to the end and loses to
            // earlier keys in Lookup's prefix pass.
            items_.erase(it);
            items_.push_back(std::move(item));
            return;
        case rmKeep:
            return;
        // Any mode other than 1 or 2 is treated as unique.
        default:
            throw std::logic_error(item.Tag + ": Ident " + item.ClassName +
                                   " already exist for type:" + item.Tag);
        }
    }
    items_.push_back(std::move(item));
}

const TRegClassItem* TRegNodeList::Lookup(std::string_view tag) const
{
    for (const auto& item : items_)
        if (item.Tag == tag)
            return &item;
    // This pass runs only when no key matches exactly. The first key that XmlSameText matches
    // against the tag's beginning wins, so a key "XOBJECT" serves the tag "XObjectList". An empty
    // key matches every tag here.
    for (const auto& item : items_)
        if (item.Tag.size() <= tag.size() && XmlSameText(item.Tag, tag.substr(0, item.Tag.size())))
            return &item;
    return nullptr;
}

std::unique_ptr<TLhXMLNode> TRegNodeList::Create(TLhXMLNode* parent, std::string_view tag,
                                                 const TXmlMessageHandler& handler) const
{
    if (const TRegClassItem* item = Lookup(tag))
        return item->Factory(parent, tag, handler);
    return TLhXMLNode::Create<TLhXMLNode>(parent, tag, handler);
}

TRegNodeList& XmlNodeClasses()
{
    // A function-local static is constructed on the first call, so registrations made from other
    // files' static initialisers find it ready.
    static TRegNodeList list;
    return list;
}

std::unique_ptr<TLhXMLNode> CreateRegisteredNode(TLhXMLNode* parent, std::string_view tag,
                                                 const TXmlMessageHandler& handler)
{
    return XmlNodeClasses().Create(parent, tag, handler);
}
