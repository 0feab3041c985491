// Value handlers: Validate of every type with both decimal separators, shown texts, and the
// list helpers.

#include "settings/XCfgTools.h"

#include <gtest/gtest.h>

#include <fstream>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "settings/SettingsHelpers.h"
#include "settings/SettingsTools.h"
#include "SettingsTestUtil.h"
#include "tests/support/TempDir.h"

namespace {

using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// An item named V of the type with the attributes; its path is "V".
std::unique_ptr<TSettItem> MakeItem(const char* type, Attributes attributes = {})
{
    // The item has no parent, so messages give its path as just V; the extra attributes are set
    // last and may override NAME or TYPE.
    auto item = TLhXMLNode::Create<TSettItem>();
    item->SetAttribute("NAME", "V");
    item->SetAttribute("TYPE", type);
    for (const auto& [name, value] : attributes)
        item->SetAttribute(name, value);
    return item;
}

// Each test sees three ports from a fixed lister and a temporary folder holding present.cfg.
class XCfgTools : public testing::Test {
protected:
    void SetUp() override
    {
        // The COM_NR rows expect numbers 1 and 7 to pass and 2 to fail against this list.
        SetSerialPortLister([](std::vector<std::string>& ports) {
            ports = {"COM7", "/dev/ttyUSB0", "/dev/ttyS0"};
            return true;
        });
        // Writes one byte so the FILE_NAME rows have an existing file.
        std::ofstream(dir_ / "present.cfg") << "x";
    }
    // An empty function removes the lister so later tests do not see these ports.
    void TearDown() override { SetSerialPortLister({}); }

    TempDir dir_;
};

TEST_F(XCfgTools, ValidateRepairsAndReports)
{
    const std::string present = (dir_ / "present.cfg").string();
    const std::string missing = (dir_ / "missing.cfg").string();
    const std::string folder = dir_.Path().string();
    // text is validated in place: repaired is what it becomes, ok the result, and message the text
    // left behind, which starts as "old".
    struct Row {
        const char* type;
        Attributes attributes;
        char separator;
        std::string text;
        std::string repaired;
        bool ok;
        std::string message;
    };
    const std::string below = "Wartość jest mniejsza od minimum dla nastawy:V";
    const std::string above = "Wartość jest większa od maximum dla nastawy:V";
    const std::string notInt = "Wartość nie jest liczbą całkowitą dla nastawy:V";
    const std::string notFloat = "Wartość nie jest liczbą rzeczywistą dla nastawy:V";
    // For example, INT with MIN 10 and MAX 20 turns "5" into "10" with the below-minimum text; STR
    // without MAX is cut to 16 characters; MAX 3 counts characters, so "żółw" keeps three letters;
    // and DATE is not a handled type.
    const Row rows[] = {
        {"INT", {{"MIN", "10"}, {"MAX", "20"}}, '.', "5", "10", false, below},
        {"INT", {{"MIN", "10"}, {"MAX", "20"}}, '.', " 15 ", "15", true, ""},
        {"INT", {{"MIN", "10"}, {"MAX", "20"}}, '.', "25", "20", false, above},
        {"INT", {{"MIN", "10"}, {"MAX", "20"}}, '.', "abc", "0", false, notInt},
        {"INT", {{"MIN", "10"}, {"MAX", "20"}}, '.', "0.5", "20", false, above},
        {"INT", {{"MIN", "10"}, {"MAX", "20"}}, ',', "-0,5", "15", true, ""},
        {"INT", {}, '.', "0.5", "2000", true, ""},
        {"INT", {}, ',', "0,5", "2000", true, ""},
        {"INT", {}, '.', "1e10", "0", false, notInt},
        {"INT", {{"MIN", "ten"}}, '.', "5", "0", false, notInt},
        {"FLOAT", {{"MAX", "1"}}, '.', "2.5", "1", false, above},
        {"FLOAT", {{"MIN", "0.5"}}, ',', "0,25", "0,5", false, below},
        {"FLOAT", {}, '.', "1,5", "1.5", true, ""},
        {"FLOAT", {}, ',', "1.5", "1,5", true, ""},
        {"FLOAT", {}, ',', " 2 ", "2", true, ""},
        {"FLOAT", {}, '.', "", "0", true, ""},
        {"FLOAT", {}, ',', "abc", "0", false, notFloat},
        {"FLOAT", {{"MAX", "INF"}}, '.', "0.5", "0", false, notFloat},
        {"STR", {}, '.', "abcdefghijklmnopqrst", "abcdefghijklmnop", false,
         "V:Maksymalna ilość znaków to16"},
        {"STR", {{"MAX", "3"}}, '.', "żółw", "żół", false, "V:Maksymalna ilość znaków to3"},
        {"STR", {{"MAX", "3"}}, '.', "żół", "żół", true, ""},
        {"STR", {{"MAX", "-1"}}, '.', "a", "", false, "V:Maksymalna ilość znaków to-1"},
        {"SELECT", {{"ITEMS", "Off|On"}}, '.', "on", "On", true, ""},
        {"SELECT", {{"ITEMS", "Off|On"}}, '.', "x", "", false,
         "Nieprawidłowa wartość dla nastawy:V"},
        {"IP", {}, '.', "10.0.0.1", "10.0.0.1", true, ""},
        {"IP", {}, '.', "300.1.1.1", "0.0.0.0", false,
         "Podany ciąg nie jest adresem IP dla nastawy:V"},
        {"BOOL", {}, '.', "Tak", "1", true, ""},
        {"BOOL", {}, '.', "x", "x", false, ""},
        {"COM_NR", {}, '.', "1", "1", true, ""},
        {"COM_NR", {}, '.', "7", "7", true, ""},
        {"COM_NR", {}, '.', "2", "2", false, "Nie istnieje port komunikacyjny o numerze:2"},
        {"DATE_TIME", {}, '.', "05/03/07,10:20:30.5", "05/03/2007,10:20:30.500000", true, ""},
        {"DATE_TIME", {}, '.', "05/03/2007", "05/03/2007", false,
         "missing comma, expected input format: dd/mm/yyyy,hh:mm:ss.zzzzzz:V"},
        {"FILE_NAME", {}, '.', present, present, true, ""},
        {"FILE_NAME", {}, '.', missing, missing, false, "Plik nie istnieje " + missing},
        {"FILE_NAME", {}, '.', folder, folder, false, "Plik nie istnieje " + folder},
        {"DATE", {}, '.', "x", "x", false, "Nie znany typ danych"},
        {"?", {}, '.', "x", "x", false, "Nie znany typ danych"},
    };
    for (const Row& r : rows) {
        // Names the type, text and separator in any failure, since all rows share one loop.
        SCOPED_TRACE(std::string(r.type) + " [" + r.text + "] " + r.separator);
        // Each row's separator holds only for that iteration.
        const PcSeparator pc(r.separator);
        auto item = MakeItem(r.type, r.attributes);
        // message starts as "old", so rows expecting "" show that Validate overwrites it even on
        // success or a silent refusal.
        std::string text = r.text, message = "old";
        EXPECT_EQ(item->Handler().Validate(text, message), r.ok);
        EXPECT_EQ(text, r.repaired);
        EXPECT_EQ(message, r.message);
    }

    std::string text = "x", message;
    // A non-numeric text for COM_NR, and a non-numeric STR MAX, throw instead of returning false.
    EXPECT_EQ(Thrown([&] { MakeItem("COM_NR")->Handler().Validate(text, message); }),
              "'x' is not a valid integer value");
    EXPECT_EQ(Thrown([&] { MakeItem("STR", {{"MAX", "y"}})->Handler().Validate(text, message); }),
              "'y' is not a valid integer value");
}

TEST_F(XCfgTools, ConversionsOfTheValue)
{
    const PcSeparator comma(',');
    auto item = MakeItem("FLOAT");
    item->SetDefault("2,5");
    EXPECT_EQ(item->Handler().GetAsFloat(), 2.5);  // the default when there is no value
    // SetAsFloat stores the PC form "0,25", while GetText and both display texts use '.'.
    item->Handler().SetAsFloat(0.25);
    EXPECT_EQ(item->Value(), "0,25");
    EXPECT_EQ(item->Handler().GetAsFloat(), 0.25);
    EXPECT_EQ(item->Handler().GetText(), "0.25");
    EXPECT_EQ(item->Handler().GetDisplayText(), "0.25");
    EXPECT_EQ(item->Handler().GetDefDisplayText(), "2.5");

    auto when = MakeItem("DATE_TIME");
    // The value 39146.5 gives 05/03/2007 at noon, stored with six fraction digits.
    when->Handler().SetAsDateTime(39146.5);
    EXPECT_EQ(when->Value(), "05/03/2007,12:00:00.000000");
    EXPECT_EQ(when->Handler().GetAsDateTime(), 39146.5);
    // A text not in the dd/mm/yyyy,hh:mm:ss form makes GetAsDateTime throw.
    when->SetValue("bad");
    EXPECT_EQ(Thrown([&] { when->Handler().GetAsDateTime(); }),
              "CmtrStrToDateTime: missing comma, expected input format: "
              "dd/mm/yyyy,hh:mm:ss.zzzzzz");
}

TEST_F(XCfgTools, BoolShownText)
{
    auto item = MakeItem("BOOL");
    item->SetValue("0");
    // Without LOW_STR and HIGH_STR the built-in words are shown, and "t" picks the true word
    // regardless of case.
    EXPECT_EQ(item->Handler().GetShownText(), "NIE");
    std::string message;
    EXPECT_TRUE(item->Handler().SetShownText("t", message));
    EXPECT_EQ(item->Value(), "1");
    EXPECT_EQ(item->Handler().GetShownText(), "TAK");
    EXPECT_EQ(item->Handler().GetValueText(), "1");

    // LOW_STR and HIGH_STR replace the words; "wył" begins only Wyłącz, which gives "0".
    auto words = MakeItem("BOOL", {{"LOW_STR", "Wyłącz"}, {"HIGH_STR", "Włącz"}});
    EXPECT_TRUE(words->Handler().SetShownText("wył", message));
    EXPECT_EQ(words->Value(), "0");
    // An empty text is refused, and the message lists the allowed words.
    EXPECT_FALSE(words->Handler().SetShownText("", message));
    EXPECT_EQ(message, " not a bool value, allowed values: Wyłącz,Włącz");
    words->SetValue("maybe");
    // GetAsBool throws on a stored text that is no bool value.
    EXPECT_EQ(Thrown([&] { words->Handler().GetAsBool(); }), "'maybe' is not a valid boolean value");
}

TEST_F(XCfgTools, SelectShownText)
{
    std::vector<std::string> messages;
    auto root = TLhXMLNode::Create<TSettGroup>(nullptr, {}, [&](const std::string& text) {
        messages.push_back(text);
    });
    auto* item = root->AddChild<TSettItem>();
    item->SetAttribute("NAME", "V");
    item->SetAttribute("TYPE", "SELECT");
    item->SetAttribute("ITEMS", "Off|On");
    // SelectLanguage keeps the PL part of each ITEMDESCR entry and the | between entries.
    item->SetAttribute("ITEMDESCR", "&PLWyłącz&ENSwitch off|&PLWłącz&ENSwitch on");
    item->SelectLanguage("PL");
    EXPECT_EQ(item->GetAttribute("ITEMDESCR"), "Wyłącz|Włącz");

    std::string message;
    EXPECT_FALSE(item->Handler().SetShownText("O", message));
    EXPECT_EQ(message, "Nieprawidłowa wartość dla nastawy:GROUP\\V");
    // "włą" picks the second shown word, so the stored value is the second ITEMS entry, On.
    EXPECT_TRUE(item->Handler().SetShownText("włą", message));
    EXPECT_EQ(item->Value(), "On");
    EXPECT_EQ(item->Handler().GetShownText(), "Włącz");

    item->SetValue("nope");
    EXPECT_EQ(item->Handler().GetShownText(), "Wyłącz");  // index 0, reported
    // As for a missing value, the report goes to the root's callback and sets the root's Error.
    EXPECT_TRUE(root->Error);
    EXPECT_EQ(messages, std::vector<std::string>{"Nieprawidłowa wartość dla nastawy:GROUP\\V\\e"});
}

TEST(SettingsHelpers, ListsAndNumbers)
{
    struct Row {
        const char* list;
        const char* text;
        bool ignoreCase, prefix;
        int index;
    };
    const Row rows[] = {
        {"Alpha|Beta|Alpine", "beta", true, true, 1},
        {"Alpha|Beta|Alpine", "beta", false, true, -1},
        {"Alpha|Beta|Alpine", "Al", true, true, -1},     // two begin with it
        {"Alpha|Beta|Alpine", "Alp", false, true, -1},
        {"Alpha|Beta|Alpine", "pin", true, true, 2},     // none begins, one contains
        {"Alpha|Beta|Alpine", "Be", true, false, 1},
        {"Alpha|Beta|Alpine", "a", true, false, -1},     // several contain it
        {"Alpha|Beta|Alpine", "x", true, true, -1},
    };
    // Only a single match gives an index: with prefix on, entries that begin with the text are
    // tried first and entries containing it are the fallback, and two or more matches give -1.
    for (const Row& r : rows)
        EXPECT_EQ(FindInList(r.list, r.text, r.ignoreCase, r.prefix), r.index)
            << r.list << " " << r.text;
    // An empty entry still counts, and an index past the end or below zero gives "".
    EXPECT_EQ(ListItem("a||b", 1), "b");
    EXPECT_EQ(ListItem("a|b", 2), "");
    EXPECT_EQ(ListItem("a|b", -1), "");
    // ListIndexOf ignores case but needs the whole entry.
    EXPECT_EQ(ListIndexOf("Off|On", "ON"), 1);
    EXPECT_EQ(ListIndexOf("Off|On", "O"), -1);

    double x = 7;
    // A successful parse writes 1.25; a failed one sets the output to 0 instead of leaving the old
    // 7.
    EXPECT_TRUE(ParseFloat("1,25", x));
    EXPECT_EQ(x, 1.25);
    EXPECT_FALSE(ParseFloat("1.2.3", x));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(ParseFloatDef("x", 3), 3);
    // StrToFloatEx gives NaN for "-inf" rather than its default, and the default for "2,5".
    EXPECT_TRUE(std::isnan(StrToFloatEx("-inf", 1)));
    EXPECT_EQ(StrToFloatEx("2,5", 1), 1);
    EXPECT_EQ(StrToFloatEx("2.5", 1), 2.5);
}

} // namespace
