#pragma once
// The registry that maps an element tag to the node class to create while reading.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "XmlLight/LhXMLNode.h"

using TNodeFactory = std::unique_ptr<TLhXMLNode> (*)(TLhXMLNode* parent, std::string_view tag,
                                                     const TXmlMessageHandler& handler);

struct TRegClassItem {
    std::string Tag;        // the class tag, the key
    std::string ClassName;  // for the duplicate report
    TNodeFactory Factory = nullptr;
};

enum TRegisterMode : int {
    rmUnique = 0,   // a second class for a tag is a programming error
    rmReplace = 1,  // the new class replaces the old one, at the end of the list
    rmKeep = 2,     // the old class stays
};

class TRegNodeList {
public:
    // Throws std::logic_error "<tag>: Ident <class> already exist for type:<tag>" in mode 0.
    void Register(TRegClassItem item, int mode);
    // The class of the first exact key, else of the first key that starts the tag ignoring
    // case; a plain node when none. The node keeps the tag as given and has run AfterLoad.
    std::unique_ptr<TLhXMLNode> Create(TLhXMLNode* parent, std::string_view tag,
                                       const TXmlMessageHandler& handler) const;
    const TRegClassItem* Lookup(std::string_view tag) const;
    const std::vector<TRegClassItem>& Items() const { return items_; }
    void Clear() { items_.clear(); }

private:
    std::vector<TRegClassItem> items_;
};

// The one registry of the program; a test may copy it and assign the copy back.
TRegNodeList& XmlNodeClasses();

template <class T>
std::unique_ptr<TLhXMLNode> MakeXmlNode(TLhXMLNode* parent, std::string_view tag,
                                        const TXmlMessageHandler& handler)
{
    return TLhXMLNode::Create<T>(parent, tag, handler);
}

template <class T>
void RegisterXmlNodeClass(int mode)
{
    XmlNodeClasses().Register({std::string(T::ClassTag()), std::string(T::ClassName()),
                               &MakeXmlNode<T>},
                              mode);
}

std::unique_ptr<TLhXMLNode> CreateRegisteredNode(TLhXMLNode* parent, std::string_view tag,
                                                 const TXmlMessageHandler& handler);
