/*
 * Implements the node tree and its attribute list. TAttribList keeps items in order and speeds up
 * name lookups with a 64-bit filter of name bits and a lazily built hash index for long lists. It
 * also caches the upper-cased NAME value that paths and child searches use. TLhXMLNode owns its
 * children through unique_ptr and passes its mode, indent and handler to new children. Attribute
 * writes go through SetAttribute, which calls AttributeChanged except while DoStoreAttributes runs
 * StoreAttributes. Comparing and copying walk two trees and match children by tag and NAME.
 */
#include "XmlLight/LhXMLNode.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "XmlLight/FastStrings.h"
#include "XmlLight/NodeClassRegistry.h"
#include "XmlLight/XmlScanner.h"
#include "platform/SysUtils.h"

namespace {
constexpr std::string_view kName = "NAME";
} // namespace

// ---- TAttribList ----------------------------------------------------------------------------

namespace {
// Room for the attributes a node usually has, so that a read seldom moves them.
constexpr std::size_t kReserved = 8;

// XmlSameText, answered here for the ASCII names that attributes have.
inline bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // Any non-ASCII byte hands the whole pair of names to XmlSameText.
        if ((ca | cb) >= 0x80)
            return XmlSameText(a, b);
        // Bytes that differ must differ by 0x20 and be letters. 'n' (0x6E) and 'N' (0x4E) XOR to
        // 0x20, and (0x6E | 0x20) - 'a' = 13, so they match. '`' (0x60) and '@' (0x40) also XOR to
        // 0x20, but 0x60 - 'a' wraps to a huge unsigned number, so they differ.
        if (ca != cb && ((ca ^ cb) != 0x20 || static_cast<unsigned>((ca | 0x20) - 'a') > 25))
            return false;
    }
    return true;
}
} // namespace

int TAttribList::IndexOf(std::string_view name) const
{
    // The bit filter errs only toward true, so a false answer is final; from 16 items on the
    // filter always passes.
    if (!MayHold(name))
        return -1;
    if (items_.size() < kIndexFrom) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (SameName(items_[i].Name, name))
                return static_cast<int>(i);
        return -1;
    }
    auto& index = index_.map;
    // The index is a cache built on the first long lookup, which is why it is mutable; emplace
    // keeps the first index when names repeat in another case.
    if (!index) {
        index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        for (std::size_t i = 0; i < items_.size(); ++i)
            index->emplace(XmlUpperCase(items_[i].Name), i);
    }
    const auto it = index->find(XmlUpperCase(name));
    return it == index->end() ? -1 : static_cast<int>(it->second);
}

void TAttribList::DropIndex()
{
    index_.map.reset();
}

const TAttribItem* TAttribList::Find(std::string_view name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : &items_[static_cast<std::size_t>(index)];
}

TAttribItem& TAttribList::AddEmpty(std::string_view name)
{
    // The first append reserves kReserved items; a returned reference stays valid only until the
    // vector grows.
    if (items_.capacity() == 0)
        items_.reserve(kReserved);
    TAttribItem& item = items_.emplace_back();
    item.Name.append(name);
    nameBits_ |= NameBit(item.Name);
    // An index that already exists learns the new name, and emplace leaves an earlier item of the
    // same name mapped.
    if (index_.map)
        index_.map->emplace(XmlUpperCase(item.Name), items_.size() - 1);
    return item;
}

void TAttribList::Append(std::string name, std::string value)
{
    TAttribItem& item = AddEmpty(name);
    item.Value = std::move(value);
    Written(item);
}

void TAttribList::SetValue(std::size_t index, std::string value)
{
    TAttribItem& item = items_.at(index);
    item.Value = std::move(value);
    Written(item);
}

void TAttribList::Put(std::string_view name, std::string value)
{
    bool added = false;
    TAttribItem& item = Slot(name, added);
    item.Value = std::move(value);
    Written(item);
}

bool TAttribList::Delete(std::string_view name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return false;
    const bool wasName = items_[static_cast<std::size_t>(index)].Name == kName;
    // Erasing shifts the later indices, so the index is dropped. nameBits_ keeps the removed
    // name's bit, which only makes MayHold answer true more often.
    items_.erase(items_.begin() + index);
    DropIndex();
    // Removing the item that fed the NAME cache makes UpdateName look for another item named
    // exactly "NAME".
    if (wasName)
        UpdateName();
    return true;
}

void TAttribList::Clear()
{
    items_.clear();
    nameBits_ = 0;
    DropIndex();
    nameValue_.clear();
    hasName_ = false;
}

// The cache follows the first item named exactly "NAME", as lookups do.
void TAttribList::UpdateName()
{
    for (const auto& item : items_) {
        if (item.Name == kName) {
            nameValue_ = XmlUpperCase(item.Value);
            hasName_ = true;
            return;
        }
    }
    nameValue_.clear();
    hasName_ = false;
}

bool IsValidXmlName(std::string_view name) { return xml_scan::IsName(name); }

// ---- construction and structure ------------------------------------------------------------

TLhXMLNode::TLhXMLNode(TLhXMLNode* parent, std::string_view tag, TXmlMessageHandler handler)
    : tag_(tag), parent_(parent), handler_(std::move(handler)), mode_(parent ? parent->mode_ : 0)
{
}

TLhXMLNode::~TLhXMLNode()
{
    ClearChildren();
    // A node deleted directly while still attached removes its owning pointer from the parent's
    // list. The pointer is released first, so erasing it does not delete this node a second time.
    if (attached_ && parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& p) { return p.get() == this; });
        if (it != siblings.end()) {
            it->release();
            siblings.erase(it);
        }
    }
}

void TLhXMLNode::AttributeChanged(const std::string&, const std::string&) {}

TLhXMLNode* TLhXMLNode::GetRoot()
{
    TLhXMLNode* node = this;
    while (node->parent_)
        node = node->parent_;
    return node;
}

TLhXMLNode* TLhXMLNode::AttachChild(std::unique_ptr<TLhXMLNode> child)
{
    TLhXMLNode* raw = child.get();
    raw->parent_ = this;
    raw->attached_ = true;
    raw->mode_ = mode_;
    raw->indentLevel_ = indentLevel_ + 1;
    children_.push_back(std::move(child));
    return raw;
}

TLhXMLNode* TLhXMLNode::CreateChild(std::string_view tag, bool plain)
{
    if (plain)
        return AttachChild(Create<TLhXMLNode>(this, tag, handler_));
    return AttachChild(CreateRegisteredNode(this, tag, handler_));
}

void TLhXMLNode::ClearChildren()
{
    // The children find their list empty, so none looks for itself in it.
    auto children = std::move(children_);
    // A moved-from vector is only valid, not surely empty, so it is cleared before the children
    // are destroyed.
    children_.clear();
    children.clear();
}

void TLhXMLNode::ClearAttributes() { attributes_.Clear(); }

void TLhXMLNode::Clear(bool notify)
{
    BeforeClear();
    ClearChildren();
    ClearAttributes();
    if (notify)
        AfterLoad();
}

int TLhXMLNode::FindChildIndexByTag(std::string_view tag) const
{
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (XmlSameText(children_[i]->tag_, tag))
            return static_cast<int>(i);
    return -1;
}

TLhXMLNode* TLhXMLNode::FindChildByTag(std::string_view tag) const
{
    const int index = FindChildIndexByTag(tag);
    return index < 0 ? nullptr : children_[static_cast<std::size_t>(index)].get();
}

TLhXMLNode* TLhXMLNode::FindChild(std::string_view tag, std::string_view name) const
{
    for (const auto& child : children_)
        if (XmlSameText(child->tag_, tag) && XmlSameText(child->attributes_.NameValue(), name))
            return child.get();
    return nullptr;
}

// ---- names and paths -----------------------------------------------------------------------

void TLhXMLNode::SetTagName(std::string_view name)
{
    if (!IsValidXmlName(name))
        throw XLhException(xkBadName, "XML. Wrong node name:" + std::string(name));
    tag_.assign(name);
}

std::string TLhXMLNode::GetTagPath() const
{
    // For example, C under B under A gives "A\B\C".
    std::string path = tag_;
    for (const TLhXMLNode* node = parent_; node; node = node->parent_)
        path = node->tag_ + "\\" + path;
    return path;
}

namespace {
const std::string& NameOrTag(const TLhXMLNode& node)
{
    return node.Attributes().HasName() ? node.Attributes().NameValue() : node.Tag();
}
} // namespace

std::string TLhXMLNode::GetPath() const
{
    // Each level shows its upper-cased NAME value when it has one and its tag otherwise, joined
    // from the root down.
    std::string path = NameOrTag(*this);
    for (const TLhXMLNode* node = parent_; node; node = node->parent_)
        path = NameOrTag(*node) + "\\" + path;
    return path;
}

std::string TLhXMLNode::GetNameValue() const
{
    return attributes_.HasName() ? attributes_.NameValue() : std::string();
}

// ---- attributes ----------------------------------------------------------------------------

const TAttribItem* TLhXMLNode::FindAttribute(std::string_view name) const
{
    return attributes_.Find(name);
}

void TLhXMLNode::SetAttribute(std::string_view name, std::string_view value)
{
    // In mode 1 no lookup is made, so repeated names pile up; only names being appended are
    // checked by IsValidXmlName.
    const int index = mode_ == 1 ? -1 : attributes_.IndexOf(name);
    if (index < 0) {
        if (!IsValidXmlName(name))
            throw XLhException(xkBadName, "XML.Bad attribute name:" + std::string(name));
        attributes_.Append(std::string(name), std::string(value));
    } else {
        attributes_.SetValue(static_cast<std::size_t>(index), std::string(value));
    }
    // While StoreAttributes runs, the values come from the node's own fields, so AttributeChanged
    // is not called back into them.
    if (!storing_)
        AttributeChanged(std::string(name), std::string(value));
}

const std::string& TLhXMLNode::GetAttribute(std::string_view name) const
{
    const TAttribItem* item = attributes_.Find(name);
    if (!item)
        throw XLhException(xkUnknownAttribute,
                           "Xml.Unknown attribute: " + GetPath() + "\\" + std::string(name));
    return item->Value;
}

std::string TLhXMLNode::ReadAttribute(std::string_view name, std::string_view defaultValue) const
{
    const TAttribItem* item = attributes_.Find(name);
    return std::string(item ? std::string_view(item->Value) : defaultValue);
}

int TLhXMLNode::ReadIntAttribute(std::string_view name, int defaultValue) const
{
    // The default goes through text, so a missing attribute returns it and a present non-number
    // throws.
    const std::string text = ReadAttribute(name, std::to_string(defaultValue));
    int value = 0;
    if (!platform::TryStrToInt(text, value))
        throw std::invalid_argument("'" + text + "' is not a valid integer value");
    return value;
}

void TLhXMLNode::StoreAttribute(std::string_view name, bool deleteIt, std::string_view value)
{
    if (deleteIt)
        DeleteAttribute(name);
    else
        SetAttribute(name, value);
}

bool TLhXMLNode::DeleteAttribute(std::string_view name) { return attributes_.Delete(name); }

void TLhXMLNode::DoStoreAttributes()
{
    // The guard restores the previous flag even when StoreAttributes throws, so a nested call
    // leaves an outer one still storing.
    struct Guard {
        bool& flag;
        bool old;
        ~Guard() { flag = old; }
    } guard{storing_, storing_};
    storing_ = true;
    StoreAttributes();
}

void TLhXMLNode::StoreAll()
{
    DoStoreAttributes();
    for (auto& child : children_)
        child->StoreAll();
}

// ---- messages ------------------------------------------------------------------------------

void TLhXMLNode::DoMessage(const std::string& text)
{
    // A node without a handler takes the root's and keeps it for later messages.
    if (!handler_) {
        TLhXMLNode* root = GetRoot();
        if (root != this)
            handler_ = root->handler_;
    }
    if (handler_)
        handler_(text);
}

// ---- comparing -----------------------------------------------------------------------------

bool TLhXMLNode::CompareAttributes(TLhXMLNode& old)
{
    bool same = true;
    const std::string path = GetPath();
    // Checks both directions: attributes found only here, values that differ, then attributes
    // found only in old. Every difference is reported, not only the first.
    for (const auto& item : attributes_) {
        const TAttribItem* other = old.attributes_.Find(item.Name);
        if (!other) {
            DoMessage("Old, there is no attribute:" + path + "\\" + item.Name + "\\n");
            same = false;
        } else if (other->Value != item.Value) {
            DoMessage("Xml.Differences in attribute value:" + path + "\\" + item.Name + ": " +
                      "[old=" + other->Value + "] " + "[new=" + item.Value + "]" + "\\n");
            same = false;
        }
    }
    for (const auto& item : old.attributes_) {
        if (!attributes_.Find(item.Name)) {
            DoMessage("New, there is no attribute:" + path + "\\" + item.Name + "\\n");
            same = false;
        }
    }
    return same;
}

// The child of this node that matches `child` of the other tree: same tag and NAME value;
// a child without NAME also matches the first child of the same tag.
TLhXMLNode* TLhXMLNode::FindCounterpart(const TLhXMLNode& child) const
{
    if (TLhXMLNode* found = FindChild(child.tag_, child.attributes_.NameValue()))
        return found;
    if (!child.attributes_.HasName())
        return FindChildByTag(child.tag_);
    return nullptr;
}

bool TLhXMLNode::CompareTo(TLhXMLNode& old, const TXmlMessageHandler& report)
{
    // Only this tree's fields are stored into its attributes; `old` is compared as it stands.
    DoStoreAttributes();
    bool same = CompareAttributes(old);
    for (auto& child : children_) {
        if (TLhXMLNode* found = old.FindCounterpart(*child)) {
            // After the first difference the children are no longer descended into.
            same = same && child->CompareTo(*found, report);
        } else {
            DoMessage("Old, there is no key:" + GetPath() + "\\" + NameOrTag(*child) + "\\n");
            same = false;
        }
    }
    // Children of old that have no match here are reported against old's path.
    for (auto& child : old.children_) {
        if (!FindCounterpart(*child)) {
            DoMessage("New, there is no key:" + old.GetPath() + "\\" + NameOrTag(*child) + "\\n");
            same = false;
        }
    }
    return same;
}

// ---- copying -------------------------------------------------------------------------------

void TLhXMLNode::CopyAttributes(TLhXMLNode& source)
{
    // Copying onto itself only stores the fields into the attributes.
    if (&source == this) {
        source.DoStoreAttributes();
        return;
    }
    attributes_.Clear();
    source.DoStoreAttributes();
    for (const auto& item : source.attributes_) {
        // Items are appended without a name check or a duplicate check, and the hook runs for each
        // item unless this node is storing.
        attributes_.Append(item.Name, item.Value);
        if (!storing_)
            AttributeChanged(item.Name, item.Value);
    }
}

bool TLhXMLNode::IsInSubtreeOf(const TLhXMLNode& node) const
{
    for (const TLhXMLNode* p = this; p; p = p->parent_)
        if (p == &node)
            return true;
    return false;
}

void TLhXMLNode::CopyFrom(TLhXMLNode& source, bool plain, bool copySelf)
{
    if (&source == this)
        return;
    if (IsInSubtreeOf(source) || source.IsInSubtreeOf(*this))
        throw XLhException(xkCopyIntoSelf,
                           "Xml. Cannot copy a node within its own tree: " + GetTagPath());
    if (copySelf) {
        tag_ = source.tag_;
        CopyAttributes(source);
    }
    for (auto& sourceChild : source.children_) {
        // Each child is built for this node, either plain or of the registry's class. Its tag is
        // then set and whatever it holds after creation is cleared before the recursive copy fills
        // it.
        TLhXMLNode* child =
            AttachChild(plain ? Create<TLhXMLNode>(this, sourceChild->tag_, handler_)
                              : CreateRegisteredNode(this, sourceChild->tag_, handler_));
        child->tag_ = sourceChild->tag_;
        child->ClearChildren();
        child->ClearAttributes();
        child->CopyFrom(*sourceChild, plain, true);
    }
    // AfterLoad runs on each copied node once its children are in place, so children finish before
    // their parent.
    AfterLoad();
}

void TLhXMLNode::AssignTree(TLhXMLNode& source, bool plain)
{
    if (&source == this)
        return;
    if (IsInSubtreeOf(source) || source.IsInSubtreeOf(*this))
        throw XLhException(xkCopyIntoSelf,
                           "Xml. Cannot copy a node within its own tree: " + GetTagPath());
    // Unlike a bare CopyFrom, the target first loses its own children, and its tag and attributes
    // are replaced as well.
    ClearChildren();
    ClearAttributes();
    CopyFrom(source, plain, true);
}
