#pragma once
// The dictionary of interface texts: a root, one group per unit, keyed texts in each group.
// Units add their Polish texts at start-up and ask their group to translate a key.

#include <string>
#include <string_view>

#include "XmlLight/ObjectXUnit.h"

class TXLangItem : public TXObject {
public:
    static std::string_view ClassTag() { return "LANG_ITEM"; }
    static std::string_view ClassName() { return "TXLangItem"; }
    using TXObject::TXObject;

    void StoreAttributes() override;
    void AttributeChanged(const std::string& name, const std::string& value) override;
    std::string_view GetTagName() const override { return ClassTag(); }

    std::string Text;     // the current text
    std::string OrgText;  // the original text
};

class TXLangGroup : public TXObject {
public:
    static std::string_view ClassTag() { return "LANG_GROUP"; }
    static std::string_view ClassName() { return "TXLangGroup"; }
    using TXObject::TXObject;

    std::string_view GetTagName() const override { return ClassTag(); }
    // The language of the dictionary root, or empty text.
    std::string GetLanguage() const override;
    bool TryGetLanguage(std::string& language) const;

    // Adds an item (a present key is not looked for: lookups find the first).
    TXLangItem* AddItem(std::string_view key, std::string_view text);
    // Keys compare ignoring case.
    TXLangItem* FindItem(std::string_view key) const;
    // The key's text, or "!!Not found in dictionary:" + group + "\" + key.
    std::string Translate(std::string_view key) const;
};

class TXLangCfg : public TXObject {
public:
    static std::string_view ClassTag() { return "LANG_CFG"; }
    static std::string_view ClassName() { return "TXLangCfg"; }
    using TXObject::TXObject;

    void StoreAttributes() override;
    void AttributeChanged(const std::string& name, const std::string& value) override;
    std::string_view GetTagName() const override { return ClassTag(); }

    // Adds a group (a present name is not looked for).
    TXLangGroup* AddGroup(std::string_view name);

    std::string Language;
    int Charset = 0;
};

// The one dictionary root of the program.
TXLangCfg& LangCfg();
// A new, empty root (for tests); groups handed out before are gone.
void ResetLangCfg();

// Unit start-up: registers the dictionary classes and makes the root.
void InitLangUnit();
