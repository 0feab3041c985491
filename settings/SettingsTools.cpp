/*
 * Implements the settings tree. TSttObject adds descriptions and keeps its parent group's count of
 * modified children. TSettItem holds a typed value with a per-type handler from MakeXCfgTool.
 * TSettGroup derives its Modified flag from that count and compares two trees. SetValue marks an
 * item modified by comparing it with the loaded original, and the change reaches the parent
 * through CountInParent and RefreshModified. SettingsText reads the dictionary group that
 * InitSettingsTools fills; without that group each text is a not-found marker.
 */
#include "settings/SettingsTools.h"

#include <fmt/format.h>

#include "XmlLight/LangUnit.h"
#include "XmlLight/NodeClassRegistry.h"
#include "device/VersionListUnit.h"
#include "platform/SysUtils.h"
#include "settings/SettingsHelpers.h"
#include "settings/XCfgTools.h"

namespace {

// Dictionary group name shared by SettingsText and InitSettingsTools.
constexpr std::string_view kGroup = "SettingsTools";

struct Text {
    const char* key;
    const char* text;
};

// Default texts, each under its key; InitSettingsTools adds every pair to the group. TXT026 and
// TXT028_s are printf-style formats.
constexpr Text kTexts[] = {
    {"TXT001", "Brak danych dla nastawy "},
    {"TXT002", "Wartość jest mniejsza od minimum dla nastawy"},
    {"TXT003", "Wartość jest większa od maximum dla nastawy"},
    {"TXT004", "Wartość nie jest liczbą rzeczywistą dla nastawy"},
    {"TXT005", "Wartość nie jest liczbą całkowitą dla nastawy"},
    {"TXT006", "Nieprawidłowa wartość dla nastawy"},
    {"TXT007", "Maksymalna ilość znaków to"},
    {"TXT008", "Podany ciąg nie jest adresem IP dla nastawy"},
    {"TXT009", "Nie istnieje port komunikacyjny o numerze"},
    {"TXT010", "Nie znany typ danych"},
    {"TXT011", "Brak nastawy"},
    {"TXT012", "Zmiana wartości nastawy"},
    {"TXT013", "z"},
    {"TXT014", "na"},
    {"TXT015", "Urządzenie nie posiada nastawy"},
    {"TXT016", "Urządzenie nie posiada grupy nastaw"},
    {"TXT017", "Wprowadzono nastawę"},
    {"TXT018", "Nie znana nastawa"},
    {"TXT019", "Porównywany plik nie jest plikiem konfiguracji."},
    {"TXT020", "Data utworzenia raportu"},
    {"TXT021", "Data utworzenia pliku konfiguracji"},
    {"TXT022", "Data ostatniej zmiany konfiguracji"},
    {"TXT023", "Typ urządzenia"},
    {"TXT024", "ID urządzenia"},
    {"TXT025", "Język"},
    {"TXT026", "Obcięcie napisu '%s' do '%s'"},
    {"TXT027", "Niewłaściwy zapis daty/godziny"},
    {"TXT028_s", "Plik nie istnieje %s"},
};

// A FLOAT text as the item keeps it in memory: the number in the PC's form; a text that holds
// no number (an infinity, a word, a number out of range) as the file writes it.
std::string FloatInPcForm(const std::string& text)
{
    double x = 0;
    // ParseFloat accepts '.' or ','; "2,5" becomes 2.5, written with the PC's separator.
    if (!ParseFloat(text, x))
        return text;
    return platform::FloatToStr(x, platform::PcFormatSettings().decimalSeparator);
}

} // namespace

std::string SettingsText(std::string_view key)
{
    // Looked up each time, so a dictionary made anew never leaves a stale group.
    if (const auto* group = LangCfg().FindObject<TXLangGroup>(kGroup))
        return group->Translate(key);
    return "!!Not found in dictionary:" + std::string(kGroup) + "\\" + std::string(key);
}

std::uint8_t TypeIndexOf(std::string_view word)
{
    // Scans from the end, so the last equal word wins. Index 0 ("?") is also stUnknown, so the
    // word "?" and an unknown word both give 0.
    for (std::size_t i = SettTypeWords.size(); i-- > 0;)
        if (SettTypeWords[i] == word)
            return static_cast<std::uint8_t>(i);
    return stUnknown;
}

// ---- TSttObject -----------------------------------------------------------------------------

void TSttObject::StoreAttributes()
{
    TYObject::StoreAttributes();
    StoreAttribute("DESCR", Descr.empty(), Descr);
    StoreAttribute("SHORTDESCR", ShortDescr.empty(), ShortDescr);
    StoreAttribute("SOURCE", Source.empty(), Source);
}

void TSttObject::AttributeChanged(const std::string& name, const std::string& value)
{
    TYObject::AttributeChanged(name, value);
    if (name == "DESCR")
        Descr = value;
    else if (name == "SHORTDESCR")
        ShortDescr = value;
    else if (name == "SOURCE")
        Source = value;
}

TSttObject::~TSttObject()
{
    // A group being destroyed is no longer a TSettGroup here, and is left alone.
    if (auto* group = dynamic_cast<TSettGroup*>(GetParent()); group && counted_) {
        --group->modifiedChildren_;
        group->RefreshModified();
    }
}

void TSttObject::CountInParent()
{
    auto* group = dynamic_cast<TSettGroup*>(GetParent());
    const bool modified = Modified != 0;
    // counted_ records whether this object is already in the group's count, so repeated calls with
    // the same flag count once; SetModified(true) twice adds 1 only once.
    if (!group || counted_ == modified)
        return;
    counted_ = modified;
    if (modified)
        ++group->modifiedChildren_;
    else
        --group->modifiedChildren_;
}

void TSttObject::SelectLanguage(std::string_view language)
{
    TYObject::SelectLanguage(language);
    Descr = SelectLanguageText(language, {}, Descr);
    ShortDescr = SelectLanguageText(language, {}, ShortDescr);
}

// ---- TSettItem ------------------------------------------------------------------------------

TSettItem::TSettItem(TLhXMLNode* parent, std::string_view tag, TXmlMessageHandler handler)
    : TSttObject(parent, tag, std::move(handler)), handler_(MakeXCfgTool(stUnknown, *this))
{
    // Goes through SetModified so a new item starts uncounted and its parent's flag is recomputed.
    SetModified(false);
}

TSettItem::~TSettItem() = default;

void TSettItem::SetType(std::uint8_t index)
{
    type_ = index;
    // Any word kept from an unknown TYPE is dropped; AttributeChanged stores it again after this
    // call. The handler is rebuilt because it is chosen by type.
    typeWord_.reset();
    handler_ = MakeXCfgTool(index, *this);
}

void TSettItem::SetValue(std::string_view text)
{
    value_.assign(text);
    hasValue_ = true;
    // Modified follows a comparison with the loaded text, so setting the value back to original_
    // clears it.
    SetModified(value_ != original_);
}

void TSettItem::SetDefault(std::string_view text)
{
    default_.assign(text);
    hasDefault_ = true;
}

void TSettItem::SetModified(bool modified)
{
    Modified = modified;
    CountInParent();
    if (auto* group = dynamic_cast<TSettGroup*>(GetParent()))
        group->RefreshModified();
}

std::string TSettItem::GetValueOrDefault() const { return hasValue_ ? value_ : default_; }

std::string TSettItem::GetValueText()
{
    if (hasValue_)
        return value_;
    if (hasDefault_)
        return default_;
    // Reached only with neither value nor default; the root group's Error records it.
    if (auto* root = dynamic_cast<TSettGroup*>(GetRoot()))
        root->Error = true;
    DoMessage(SettingsText("TXT001") + ":" + GetPath() + "\\e");
    return {};
}

std::string TSettItem::GetChildDescr() const { return ReadAttribute("CHILD_DESCR", ""); }

void TSettItem::SetChildDescr(std::string_view text)
{
    StoreAttribute("CHILD_DESCR", text.empty(), text);
}

std::string TSettItem::GetChildShortDescr() const { return ReadAttribute("CHILD_SHORTDESCR", ""); }

void TSettItem::SetChildShortDescr(std::string_view text)
{
    StoreAttribute("CHILD_SHORTDESCR", text.empty(), text);
}

void TSettItem::StoreAttributes()
{
    TSttObject::StoreAttributes();
    SetAttribute("TYPE", typeWord_ ? *typeWord_
                                   : SettTypeWords[type_ < SettTypeWords.size() ? type_ : 0]);
    if (hasValue_)
        SetAttribute("VALUE", handler_->GetDisplayText());
    if (hasDefault_)
        SetAttribute("DEFVALUE", handler_->GetDefDisplayText());
}

void TSettItem::AttributeChanged(const std::string& name, const std::string& value)
{
    TSttObject::AttributeChanged(name, value);
    if (name == "TYPE") {
        SetType(TypeIndexOf(value));
        // SetType has just cleared typeWord_, so the unknown word is stored after it.
        if (type_ == stUnknown)
            typeWord_ = value;
    } else if (name == "VALUE")
        SetValue(value);
}

void TSettItem::AfterLoad()
{
    TSttObject::AfterLoad();
    auto loaded = [this](const std::string& text) {
        return type_ == stFloat && !text.empty() ? FloatInPcForm(text) : text;
    };
    if (const TAttribItem* value = FindAttribute("VALUE")) {
        // original_ is set before SetValue, so that call finds no change and a freshly loaded item
        // stays unmodified. FLOAT text is first put into the PC's form, so "2.5" becomes "2,5"
        // where ',' is the separator.
        original_ = loaded(value->Value);
        SetValue(original_);
    }
    if (const TAttribItem* defaultValue = FindAttribute("DEFVALUE"))
        SetDefault(loaded(defaultValue->Value));
}

void TSettItem::SelectLanguage(std::string_view language)
{
    TSttObject::SelectLanguage(language);
    handler_->Translate(language);
    if (const std::string text = GetChildDescr(); !text.empty())
        SetChildDescr(SelectLanguageText(language, {}, text));
    if (const std::string text = GetChildShortDescr(); !text.empty())
        SetChildShortDescr(SelectLanguageText(language, {}, text));
    if (!default_.empty())
        SetDefault(SelectLanguageText(language, {}, default_));
}

// ---- TSettGroup -----------------------------------------------------------------------------

void TSettGroup::RefreshModified()
{
    // The flag comes from the count, not from the children, and CountInParent carries a change of
    // it one level up.
    Modified = modifiedChildren_ > 0;
    CountInParent();
}

bool TSettGroup::CompareWith(TSettGroup* other, TCompareReport* report)
{
    auto add = [report](std::string text, TLhXMLNode* object) {
        if (report)
            report->push_back({std::move(text), object});
    };
    if (!other) {
        add(GetPath() + ";MISS", this);
        return false;
    }
    // A group with no children starts as different when the other group has any.
    bool same = HasChildren() || !other->HasChildren();
    for (std::size_t i = 0; i < ChildCount(); ++i) {
        TLhXMLNode* child = GetChild(i);
        if (auto* group = dynamic_cast<TSettGroup*>(child)) {
            // FindGroup may return null, and the recursive call then reports this group as MISS.
            if (!group->CompareWith(other->FindGroup(group->GetObjName()), report))
                same = false;
        } else if (auto* item = dynamic_cast<TSettItem*>(child)) {
            if (TSettItem* old = other->FindItem(item->GetObjName())) {
                const std::string now = item->GetValueOrDefault();
                const std::string before = old->GetValueOrDefault();
                // Values compare as stored text, with the default standing in for a missing value,
                // so "1.0" and "1" differ.
                if (now != before) {
                    same = false;
                    add(fmt::format("{} : [{}]<->[{}]", item->GetPath(), now, before), item);
                }
            } else {
                same = false;
                add(GetPath() + ";MISS", item);
            }
        }
    }
    for (std::size_t i = 0; i < other->ChildCount(); ++i) {
        TLhXMLNode* child = other->GetChild(i);
        // Children of other that are neither groups nor items are ignored; more marks those this
        // tree lacks, and they are reported with no object.
        const bool more = dynamic_cast<TSettGroup*>(child)
                              ? !FindGroup(static_cast<TSettGroup*>(child)->GetObjName())
                              : dynamic_cast<TSettItem*>(child) &&
                                    !FindItem(static_cast<TSettItem*>(child)->GetObjName());
        if (more) {
            same = false;
            add(child->GetPath() + ";MORE", nullptr);
        }
    }
    return same;
}

bool TSettGroup::CompareTo(TLhXMLNode& old, const TXmlMessageHandler& report)
{
    auto* other = dynamic_cast<TSettGroup*>(&old);
    if (!other) {
        if (report)
            report(SettingsText("TXT019"));
        return false;
    }
    TCompareReport lines;
    const bool same = CompareWith(other, &lines);
    if (report)
        for (const TCompareLine& line : lines)
            report(line.Text + "\\n");
    return same;
}

// ---- start-up -------------------------------------------------------------------------------

void InitSettingsTools()
{
    AddVersionInfo("$Id: SettingsTools.cpp 1.0 $");
    RegisterXmlNodeClass<TSettItem>(rmUnique);
    RegisterXmlNodeClass<TSettGroup>(rmUnique);
    // The group is filled with kTexts' defaults, which SettingsText then finds.
    TXLangGroup* group = LangCfg().AddGroup(kGroup);
    for (const Text& t : kTexts)
        group->AddItem(t.key, t.text);
}
