#pragma once
// The settings tree: groups ("GROUP") of typed settings ("ITEM") kept as XML, each item with
// its value, default, loaded value and modified flag, and the comparison of two trees.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ObjectYUnit.h"

class TBaseXCfgTool;

// An object of the tree with descriptions (which may hold several languages) and a source.
class TSettGroup;

class TSttObject : public TYObject {
public:
    static std::string_view ClassName() { return "TSttObject"; }
    using TYObject::TYObject;
    // A modified object that leaves its group no longer counts there.
    ~TSttObject() override;

    void StoreAttributes() override;
    void AttributeChanged(const std::string& name, const std::string& value) override;
    // The children first, then DESCR and SHORTDESCR.
    void SelectLanguage(std::string_view language) override;

    std::uint8_t Modified = 0;  // items set it through SetModified
    std::string Descr;
    std::string ShortDescr;
    std::string Source;

protected:
    // Brings the parent group's count of modified children up to date with Modified.
    void CountInParent();

private:
    bool counted_ = false;  // held in the parent group's count
};

enum TSettType : std::uint8_t {
    stUnknown, stBool, stInt, stFloat, stStr, stSelect, stIp, stComNr, stDate, stTime,
    stDateTime, stFileName
};
inline constexpr std::array<std::string_view, 12> SettTypeWords = {
    "?", "BOOL", "INT", "FLOAT", "STR", "SELECT", "IP", "COM_NR", "DATE", "TIME", "DATE_TIME",
    "FILE_NAME"};
// The index of the last word equal to the text (exact); 0 when none.
std::uint8_t TypeIndexOf(std::string_view word);

class TSettItem : public TSttObject {
public:
    static std::string_view ClassTag() { return "ITEM"; }
    static std::string_view ClassName() { return "TSettItem"; }

    TSettItem(TLhXMLNode* parent, std::string_view tag, TXmlMessageHandler handler);
    ~TSettItem() override;

    void StoreAttributes() override;
    void AttributeChanged(const std::string& name, const std::string& value) override;
    // VALUE becomes the loaded value (a FLOAT number in the PC's form, other FLOAT text as
    // written); DEFVALUE the default; so a loaded item is not modified.
    void AfterLoad() override;
    std::string_view GetTagName() const override { return ClassTag(); }
    void SelectLanguage(std::string_view language) override;

    // Makes the value handler of the type. A TYPE word of no type is kept for writing.
    void SetType(std::uint8_t index);
    std::uint8_t Type() const { return type_; }
    TBaseXCfgTool& Handler() const { return *handler_; }

    void SetValue(std::string_view text);
    void SetDefault(std::string_view text);
    // Sets the flag and makes the parent group's flag mirror its children (one level up).
    void SetModified(bool modified);
    std::string GetValueOrDefault() const;
    // The value, else the default; else an empty text, reported through DoMessage and the
    // root group's error flag.
    std::string GetValueText();

    std::string GetChildDescr() const;
    void SetChildDescr(std::string_view text);
    std::string GetChildShortDescr() const;
    void SetChildShortDescr(std::string_view text);

    const std::string& Value() const { return value_; }
    const std::string& Default() const { return default_; }
    const std::string& Original() const { return original_; }
    bool HasValue() const { return hasValue_; }
    bool HasDefault() const { return hasDefault_; }

private:
    std::uint8_t type_ = stUnknown;
    std::optional<std::string> typeWord_;  // a TYPE word read that names no type
    std::unique_ptr<TBaseXCfgTool> handler_;
    std::string value_;
    std::string default_;
    bool hasValue_ = false;
    bool hasDefault_ = false;
    std::string original_;
};

// One line of a comparison report, with the object it is about (or none).
struct TCompareLine {
    std::string Text;
    TLhXMLNode* Object = nullptr;
};
using TCompareReport = std::vector<TCompareLine>;

class TSettGroup : public TSttObject {
public:
    static std::string_view ClassTag() { return "GROUP"; }
    static std::string_view ClassName() { return "TSettGroup"; }
    using TSttObject::TSttObject;

    std::string_view GetTagName() const override { return ClassTag(); }
    // Reports each line of CompareWith to report with "\n" appended; a node that is not a
    // group gives the TXT019 text.
    bool CompareTo(TLhXMLNode& old, const TXmlMessageHandler& report = {}) override;

    TSettGroup* FindGroup(std::string_view name) const { return FindObject<TSettGroup>(name); }
    TSettItem* FindItem(std::string_view name) const { return FindObject<TSettItem>(name); }
    // True when this (new) tree and other (the old one) hold the same groups, items and
    // values; the differences go to report when it is given.
    bool CompareWith(TSettGroup* other, TCompareReport* report);

    // Set once a missing value was reported anywhere below.
    bool Error = false;

private:
    friend class TSttObject;
    friend class TSettItem;
    // The flag follows the count of modified children; a change is counted one level up
    // (where it shows when an item of that group changes).
    void RefreshModified();

    std::size_t modifiedChildren_ = 0;  // children whose modified flag is set
};

// The text of a key of the dictionary group "SettingsTools".
std::string SettingsText(std::string_view key);

// Unit start-up: registers "ITEM" and "GROUP" and adds the group "SettingsTools".
void InitSettingsTools();
