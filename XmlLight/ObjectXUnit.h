#pragma once
// Named objects of the XML tree: a name kept in the attribute NAME, a hash for lookups among
// siblings, and the selection of one language out of multi-language texts.

#include <cstdint>
#include <string>
#include <string_view>

#include "XmlLight/LhXMLNode.h"

class TXObject : public TLhXMLNode {
public:
    static std::string_view ClassTag() { return "XOBJECT"; }
    static std::string_view ClassName() { return "TXObject"; }

    TXObject(TLhXMLNode* parent, std::string_view tag, TXmlMessageHandler handler);

    void StoreAttributes() override;
    void AttributeChanged(const std::string& name, const std::string& value) override;
    std::string_view GetTagName() const override { return ClassTag(); }
    // Sets the element tags below to their class tags first.
    void SaveToFile(const std::string& fileName, std::string_view subPath = {}) override;

    // The required attribute LANGUAGE (kind 1 when missing).
    virtual std::string GetLanguage() const;
    virtual void SetObjName(std::string_view name);
    // The name, or the class tag for an unnamed object.
    virtual std::string GetObjName() const;
    // True when every child below is a TXObject whose parent is its holder.
    virtual bool CheckTree();
    // Passes the language to every child; descendants rewrite their texts first.
    virtual void SelectLanguage(std::string_view language);

    bool HasObjName() const { return hasName_; }
    const std::string& ObjName() const { return name_; }
    std::uint16_t NameHash() const { return nameHash_; }

    // The child at index; throws std::runtime_error when it is not a TXObject.
    TXObject* ChildAsXObject(std::size_t index) const;
    // The first TXObject child with that name and class tag, both ignoring case.
    TXObject* FindObjectByTag(std::string_view tag, std::string_view name) const;
    template <class T>
    T* FindObject(std::string_view name) const
    {
        return dynamic_cast<T*>(FindObjectByTag(T::ClassTag(), name));
    }
    // Element tags of this object and of every TXObject below it := their class tags.
    void ApplyTagNames();

private:
    std::string name_;
    std::uint16_t nameHash_ = 0;
    bool hasName_ = false;
};

// Keeps, of a text with "&PL", "&EN", ... stretches, what is meant for the two-letter
// language: "&!" starts a stretch for every language, "&&" is one '&'. A character of
// `keptChars` is always kept and switches output back on.
std::string SelectLanguageText(std::string_view language, std::string_view keptChars,
                               std::string_view text);
