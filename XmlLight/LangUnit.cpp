/*
 * Implements the dictionary nodes and the one process-wide root. Items mirror their current and
 * original texts to the TEXT and ORGTXT attributes. The root mirrors its language and a charset
 * number, which is written as a name from kCharsets. Groups add and look up items and read their
 * language from the root above them, and the root is built by InitLangUnit or by LangCfg on first
 * use.
 */
#include "XmlLight/LangUnit.h"

#include <memory>

#include "XmlLight/FastStrings.h"
#include "XmlLight/NodeClassRegistry.h"
#include "device/VersionListUnit.h"

namespace {

struct CharsetIdent {
    int value;
    std::string_view name;
};

// Charset numbers paired with the names that the DEFAULT_CHARSET attribute uses for them.
constexpr CharsetIdent kCharsets[] = {
    {0, "ANSI_CHARSET"},         {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},         {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},      {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},      {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},     {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},    {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

std::unique_ptr<TXLangCfg>& Root()
{
    // Owns the root, so replacing it destroys the whole old tree.
    static std::unique_ptr<TXLangCfg> root;
    return root;
}

} // namespace

// ---- items ----------------------------------------------------------------------------------

void TXLangItem::StoreAttributes()
{
    TXObject::StoreAttributes();
    SetAttribute("TEXT", Text);
    SetAttribute("ORGTXT", OrgText);
}

void TXLangItem::AttributeChanged(const std::string& name, const std::string& value)
{
    TXObject::AttributeChanged(name, value);
    if (name == "ORGTXT")
        OrgText = value;
    else if (name == "TEXT")
        Text = value;
}

// ---- groups ---------------------------------------------------------------------------------

bool TXLangGroup::TryGetLanguage(std::string& language) const
{
    // Only a group whose direct parent is the root has a language; any other group leaves
    // `language` untouched and returns false.
    const auto* root = dynamic_cast<const TXLangCfg*>(GetParent());
    if (!root)
        return false;
    language = root->Language;
    return true;
}

std::string TXLangGroup::GetLanguage() const
{
    std::string language;
    TryGetLanguage(language);
    return language;
}

TXLangItem* TXLangGroup::AddItem(std::string_view key, std::string_view text)
{
    auto* item = AddChild<TXLangItem>();
    item->SetObjName(key);
    item->Text.assign(text);
    item->OrgText.assign(text);
    return item;
}

TXLangItem* TXLangGroup::FindItem(std::string_view key) const
{
    return FindObject<TXLangItem>(key);
}

std::string TXLangGroup::Translate(std::string_view key) const
{
    if (const TXLangItem* item = FindItem(key))
        return item->Text;
    return "!!Not found in dictionary:" + GetObjName() + "\\" + std::string(key);
}

// ---- root -----------------------------------------------------------------------------------

void TXLangCfg::StoreAttributes()
{
    TXObject::StoreAttributes();
    SetAttribute("LANGUAGE", Language);
    // A number missing from the table is written as DEFAULT_CHARSET, and the initial 0 is written
    // as ANSI_CHARSET.
    std::string_view ident = "DEFAULT_CHARSET";
    for (const auto& c : kCharsets)
        if (c.value == Charset)
            ident = c.name;
    SetAttribute("DEFAULT_CHARSET", ident);
}

void TXLangCfg::AttributeChanged(const std::string& name, const std::string& value)
{
    TXObject::AttributeChanged(name, value);
    // LANGUAGE matches in any case, but DEFAULT_CHARSET matches only when written exactly so.
    if (XmlUpperCase(name) == "LANGUAGE") {
        Language = value;
    } else if (name == "DEFAULT_CHARSET") {
        // An unknown charset name falls back to 1, the DEFAULT_CHARSET number; the names are
        // matched ignoring case.
        Charset = 1;
        for (const auto& c : kCharsets)
            if (XmlSameText(c.name, value))
                Charset = c.value;
    }
}

TXLangGroup* TXLangCfg::AddGroup(std::string_view name)
{
    auto* group = AddChild<TXLangGroup>();
    group->SetObjName(name);
    return group;
}

TXLangCfg& LangCfg()
{
    // Builds the root on first use, so a call made before InitLangUnit still gets one.
    if (!Root())
        ResetLangCfg();
    return *Root();
}

void ResetLangCfg() { Root() = TLhXMLNode::Create<TXLangCfg>(); }

void InitLangUnit()
{
    AddVersionInfo("$Id: LangUnit.cpp 1.0 $");
    RegisterXmlNodeClass<TXLangItem>(rmUnique);
    RegisterXmlNodeClass<TXLangGroup>(rmUnique);
    RegisterXmlNodeClass<TXLangCfg>(rmUnique);
    ResetLangCfg();
}
