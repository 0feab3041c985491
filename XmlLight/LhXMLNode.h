#pragma once
// The element tree of the light XML: nodes with attributes and child nodes, nothing else.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "XmlLight/XLhException.h"

class TLhXMLNode;
class TTextStream;

// Receives comparison reports and diagnostics of a node.
using TXmlMessageHandler = std::function<void(const std::string&)>;

struct TAttribItem {
    std::string Name;
    std::string Value;
    std::uint32_t Flags = 0;  // writer skip bits
};

// The attributes of one node, in order. Keeps the upper-cased value of the first attribute
// named exactly "NAME" at hand.
class TAttribList {
public:
    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    const TAttribItem& operator[](std::size_t index) const { return items_[index]; }
    std::vector<TAttribItem>::const_iterator begin() const { return items_.begin(); }
    std::vector<TAttribItem>::const_iterator end() const { return items_.end(); }

    // The first item of that name, ignoring case; -1 / nullptr when there is none.
    int IndexOf(std::string_view name) const;
    const TAttribItem* Find(std::string_view name) const;

    void Append(std::string name, std::string value);
    void SetValue(std::size_t index, std::string value);
    void SetFlags(std::size_t index, std::uint32_t flags) { items_[index].Flags = flags; }
    // Replaces the value of the item of that name (ignoring case), or appends one.
    void Put(std::string_view name, std::string value);
    // Removes the first item of that name (ignoring case); false when there was none.
    bool Delete(std::string_view name);
    void Clear();

    const std::string& NameValue() const { return nameValue_; }
    bool HasName() const { return hasName_; }

private:
    friend class TLhXMLNode;
    // Put in two steps, for a value written in place: the item of that name (ignoring case),
    // appended with an empty value when there is none (`added`); then, once the value is
    // written, Written.
    TAttribItem& Slot(std::string_view name, bool& added)
    {
        const int index = MayHold(name) ? IndexOf(name) : -1;
        added = index < 0;
        return added ? AddEmpty(name) : items_[static_cast<std::size_t>(index)];
    }
    void Written(const TAttribItem& item)
    {
        if (std::string_view(item.Name) == "NAME")
            UpdateName();
    }
    // Appends an item with that name and an empty value.
    TAttribItem& AddEmpty(std::string_view name);
    void UpdateName();
    void DropIndex();
    // One of 64 bits for the name's length and first byte, the same for names that compare
    // equal ignoring case: a Polish letter's two forms share their first byte.
    static std::uint64_t NameBit(std::string_view name)
    {
        unsigned first = name.empty() ? 0 : static_cast<unsigned char>(name[0]);
        if (first - 'a' < 26)
            first -= 0x20;
        return std::uint64_t{1} << ((first * 7 + name.size()) & 63);
    }
    // False when no item has that name; true when one may have it.
    bool MayHold(std::string_view name) const
    {
        return items_.size() >= kIndexFrom || (nameBits_ & NameBit(name)) != 0;
    }
    // Lists this long are looked up through the index.
    static constexpr std::size_t kIndexFrom = 16;

    std::vector<TAttribItem> items_;
    // The bits of the names held, so that most lookups of a new name stop at once.
    std::uint64_t nameBits_ = 0;
    std::string nameValue_;
    bool hasName_ = false;
    // Upper-cased name -> first index; made for long lists only, so that reading many
    // attributes stays linear. Null when not made; a copy of the list starts without it.
    struct NameIndex {
        std::unique_ptr<std::unordered_map<std::string, std::size_t>> map;
        NameIndex() = default;
        NameIndex(const NameIndex&) {}
        NameIndex(NameIndex&&) noexcept = default;
        NameIndex& operator=(const NameIndex&) { map.reset(); return *this; }
        NameIndex& operator=(NameIndex&&) noexcept = default;
    };
    mutable NameIndex index_;
};

// Valid names of tags and attributes: 0-9, ':', A-Z, '_', a-z; never empty.
bool IsValidXmlName(std::string_view name);

class TLhXMLNode {
public:
    static std::string_view ClassTag() { return "XNODE"; }
    static std::string_view ClassName() { return "TLhXMLNode"; }

    // Builds a node of class T and runs its AfterLoad, as every creation must; an empty tag
    // takes the class tag. The node is not attached to the parent: AttachChild does that.
    template <class T = TLhXMLNode>
    static std::unique_ptr<T> Create(TLhXMLNode* parent = nullptr, std::string_view tag = {},
                                     TXmlMessageHandler handler = {})
    {
        std::unique_ptr<T> node(new T(parent, tag.empty() ? T::ClassTag() : tag,
                                      std::move(handler)));
        node->AfterLoad();
        return node;
    }

    TLhXMLNode(TLhXMLNode* parent, std::string_view tag, TXmlMessageHandler handler);
    virtual ~TLhXMLNode();
    TLhXMLNode(const TLhXMLNode&) = delete;
    TLhXMLNode& operator=(const TLhXMLNode&) = delete;

    // Hooks for descendants.
    virtual void StoreAttributes() {}
    virtual void AttributeChanged(const std::string& name, const std::string& value);
    virtual void AfterLoad() {}
    virtual void BeforeClear() {}
    virtual std::string_view GetTagName() const { return ClassTag(); }
    // Compares this (new) subtree with `old`; true when they do not differ. Differences go to
    // DoMessage; `report` is passed on unchanged to the children for descendants to use.
    virtual bool CompareTo(TLhXMLNode& old, const TXmlMessageHandler& report = {});
    // With an empty sub-path writes the whole tree, keeping the old file as a backup;
    // otherwise merges this node into the file under the sub-path, replacing the node of the
    // same tag and NAME there, or adding it where there is none.
    virtual void SaveToFile(const std::string& fileName, std::string_view subPath = {});

    // Structure.
    TLhXMLNode* GetParent() const { return parent_; }
    TLhXMLNode* GetRoot();
    std::size_t ChildCount() const { return children_.size(); }
    bool HasChildren() const { return !children_.empty(); }
    TLhXMLNode* GetChild(std::size_t index) const { return children_.at(index).get(); }
    // Appends the child, which takes this node's mode and an indent one level deeper.
    TLhXMLNode* AttachChild(std::unique_ptr<TLhXMLNode> child);
    template <class T>
    T* AttachChild(std::unique_ptr<T> child)
    {
        T* raw = child.get();
        AttachChild(std::unique_ptr<TLhXMLNode>(std::move(child)));
        return raw;
    }
    // A new child of class T with the class tag and this node's handler.
    template <class T = TLhXMLNode>
    T* AddChild()
    {
        return AttachChild(Create<T>(this, {}, handler_));
    }
    // A plain node with that tag, or the class the registry gives for it.
    TLhXMLNode* CreateChild(std::string_view tag, bool plain);
    void ClearChildren();
    void ClearAttributes();
    // BeforeClear, children and attributes cleared, then AfterLoad when notify is true.
    void Clear(bool notify);

    // First child with that tag, ignoring case.
    TLhXMLNode* FindChildByTag(std::string_view tag) const;
    int FindChildIndexByTag(std::string_view tag) const;
    // First child with that tag and NAME value, both ignoring case.
    TLhXMLNode* FindChild(std::string_view tag, std::string_view name) const;

    // Names and paths.
    const std::string& Tag() const { return tag_; }
    void SetTagName(std::string_view name);
    std::string GetTagPath() const;
    std::string GetPath() const;
    std::string GetNameValue() const;
    std::string Indent() const { return std::string(2 * indentLevel_, ' '); }
    unsigned IndentLevel() const { return indentLevel_; }

    // Attributes.
    const TAttribList& Attributes() const { return attributes_; }
    const TAttribItem* FindAttribute(std::string_view name) const;
    void SetAttribute(std::string_view name, std::string_view value);
    const std::string& GetAttribute(std::string_view name) const;
    std::string ReadAttribute(std::string_view name, std::string_view defaultValue) const;
    // Throws std::invalid_argument for a value that is not an integer.
    int ReadIntAttribute(std::string_view name, int defaultValue) const;
    void StoreAttribute(std::string_view name, bool deleteIt, std::string_view value);
    bool DeleteAttribute(std::string_view name);
    void DoStoreAttributes();
    // DoStoreAttributes on this node and every node below it, parents first.
    void StoreAll();
    bool Storing() const { return storing_; }

    // Mode 1: SetAttribute always appends.
    std::uint8_t Mode() const { return mode_; }
    void SetMode(std::uint8_t mode) { mode_ = mode; }
    std::uint32_t SkipFlags() const { return skipFlags_; }
    void SetSkipFlags(std::uint32_t flags) { skipFlags_ = flags; }

    // Messages.
    const TXmlMessageHandler& MessageHandler() const { return handler_; }
    void SetMessageHandler(TXmlMessageHandler handler) { handler_ = std::move(handler); }
    // Sends the text to the handler, taking the root's handler when the node has none.
    void DoMessage(const std::string& text);

    // Copying. The source's fields are stored into its attributes first.
    void CopyAttributes(TLhXMLNode& source);
    void CopyFrom(TLhXMLNode& source, bool plain, bool copySelf);
    void AssignTree(TLhXMLNode& source, bool plain);

    // Text form.
    // Reads the attributes and children of this node, whose start tag was just read; kind 11
    // when the stream ends before the node does.
    void ReadFromStream(TTextStream& stream, bool utf8, bool plain);
    // Appends the node and its subtree; nodes and attributes sharing a bit with mask are
    // skipped.
    void WriteToStream(std::string& out, bool utf8, std::uint32_t mask);

protected:
    // The reader's store: replaces a value of the same name or appends, with no hook.
    TAttribList& MutableAttributes() { return attributes_; }

private:
    friend class TLhXmlDocument;

    bool CompareAttributes(TLhXMLNode& old);
    TLhXMLNode* FindCounterpart(const TLhXMLNode& child) const;
    bool IsInSubtreeOf(const TLhXMLNode& node) const;
    struct ReadState;
    void ReadNode(ReadState& state, unsigned depth);

    TAttribList attributes_;
    std::vector<std::unique_ptr<TLhXMLNode>> children_;
    std::string tag_;
    TLhXMLNode* parent_ = nullptr;
    TXmlMessageHandler handler_;
    std::uint32_t skipFlags_ = 0;
    unsigned indentLevel_ = 0;
    std::uint8_t mode_ = 0;
    bool storing_ = false;
    bool attached_ = false;
};
