// The settings tree: load and save, missing values, modified flags, comparison reports, and
// the parameter-kind table against the engine registry.

#include "settings/SettingsTools.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <iterator>

#include "XmlLight/LhXmlDocument.h"
#include "XmlLight/XmlText.h"
#include "settings/MuBuilderTypesUnit.h"
#include "settings/WnComp/MeasListUnit.h"
#include "settings/XCfgTools.h"
#include "SettingsTestUtil.h"
#include "tests/support/TempDir.h"
#include "tests/support/FileBytes.h"

namespace {

// With the byte-order mark: a file without it is read as 8-bit text.
const char* const kSettings =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<GROUP NAME=\"Root\" DESCR=\"&amp;PLUrządzenie&amp;ENDevice\" DEV_TYPE=\"KVO\" "
    "DEV_ID=\"17\" LANGUAGE=\"PL\">\n"
    "  <GROUP NAME=\"G\" SHORTDESCR=\"Grupa\" SOURCE=\"tab 1\">\n"
    "    <ITEM NAME=\"X\" TYPE=\"INT\" VALUE=\"5\" MIN=\"0\" MAX=\"10\" DESCR=\"Czas\"/>\n"
    "    <ITEM NAME=\"F\" TYPE=\"FLOAT\" VALUE=\"1.5\" DEFVALUE=\"2.25\"/>\n"
    "    <ITEM NAME=\"S\" TYPE=\"SELECT\" ITEMS=\"Off|On\" VALUE=\"On\"/>\n"
    "    <ITEM NAME=\"D\" TYPE=\"STR\" DEFVALUE=\"abc\"/>\n"
    "  </GROUP>\n"
    "</GROUP>\n";

// Parses the bytes into a new document owned by the caller; the main node it builds is a settings
// group, which Root reaches by dynamic_cast.
std::unique_ptr<TLhXmlDocument> Load(const std::string& bytes)
{
    auto doc = std::make_unique<TLhXmlDocument>();
    TTextStream stream(bytes);
    doc->ReadFromStream(stream, false);
    return doc;
}

// Null when the main node is not a TSettGroup, which is why the first test asserts it before use.
TSettGroup* Root(const TLhXmlDocument& doc) { return dynamic_cast<TSettGroup*>(doc.MainNode()); }

// FindGroup's result is used unchecked, so the named group must exist under root.
TSettItem* Item(TSettGroup* root, const char* group, const char* name)
{
    return root->FindGroup(group)->FindItem(name);
}

// With ',' as the PC separator, FLOAT texts are held in the PC form but saved with '.', group
// lookup ignores case ("g" finds G), and saving a reloaded save must give the same bytes.
TEST(SettingsTree, LoadKeepsEveryFieldAndSavesItBack)
{
    const PcSeparator comma(',');
    auto doc = Load(kSettings);
    TSettGroup* root = Root(*doc);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetObjName(), "Root");
    EXPECT_EQ(root->DevType, "KVO");
    EXPECT_EQ(root->DevId, "17");
    EXPECT_EQ(root->Language, "PL");
    TSettGroup* group = root->FindGroup("g");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->ShortDescr, "Grupa");
    EXPECT_EQ(group->Source, "tab 1");

    TSettItem* x = group->FindItem("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Type(), stInt);
    EXPECT_NE(dynamic_cast<TIntXCfgTool*>(&x->Handler()), nullptr);
    EXPECT_EQ(x->Descr, "Czas");
    EXPECT_EQ(x->Value(), "5");
    TSettItem* f = group->FindItem("F");
    EXPECT_EQ(f->Value(), "1,5");  // the PC's form in memory
    EXPECT_EQ(f->Default(), "2,25");
    // The handler reads the ',' form back as the number 1.5.
    EXPECT_EQ(f->Handler().GetAsFloat(), 1.5);
    for (TSettItem* item : {x, f, group->FindItem("S"), group->FindItem("D")})
        EXPECT_FALSE(item->Modified) << item->GetObjName();
    EXPECT_FALSE(group->Modified);
    // D has only DEFVALUE, so it has a default but no value of its own.
    EXPECT_FALSE(group->FindItem("D")->HasValue());
    // Descr keeps the raw text with its & language markers until SelectLanguage picks one part.
    EXPECT_EQ(root->Descr, "&PLUrządzenie&ENDevice");

    // Saved, loaded and saved again: the same bytes, every field kept, numbers with '.'.
    TempDir dir;
    root->SaveToFile((dir / "a.xml").string());
    const std::string first = FileBytes(dir / "a.xml");
    // Each attribute must appear in the saved bytes; the '&' of DESCR is written as the reference
    // &#x26;, and the FLOAT numbers come out with '.' though memory holds ','.
    for (const char* kept : {"NAME=\"Root\"", "DEV_TYPE=\"KVO\"", "DEV_ID=\"17\"", "LANGUAGE=\"PL\"",
                             "DESCR=\"&#x26;PLUrządzenie&#x26;ENDevice\"", "SHORTDESCR=\"Grupa\"",
                             "SOURCE=\"tab 1\"", "NAME=\"X\"", "TYPE=\"INT\"", "VALUE=\"5\"",
                             "DESCR=\"Czas\"", "MIN=\"0\"", "VALUE=\"1.5\"", "DEFVALUE=\"2.25\"",
                             "DEFVALUE=\"abc\""})
        EXPECT_NE(first.find(kept), std::string::npos) << kept << "\n" << first;
    // A second round trip must reproduce the first save byte for byte, so load and save keep both
    // order and form.
    auto again = Load(first);
    Root(*again)->SaveToFile((dir / "b.xml").string());
    EXPECT_EQ(FileBytes(dir / "b.xml"), first);

    // Choosing EN keeps only the text after the &EN marker.
    root->SelectLanguage("EN");
    EXPECT_EQ(root->Descr, "Device");
}

// A FLOAT text copied from a plain node by AssignTree is turned into the PC's form for each
// separator, and the copy does not count as a change.
TEST(SettingsTree, CopiedFloatValueTakesThePcSeparator)
{
    auto source = TLhXMLNode::Create(nullptr, "ITEM");
    source->SetAttribute("TYPE", "FLOAT");
    source->SetAttribute("VALUE", "1.5");
    for (const char separator : {'.', ','}) {
        const PcSeparator pc(separator);
        auto item = TLhXMLNode::Create<TSettItem>();
        item->AssignTree(*source, false);
        EXPECT_EQ(item->Value(), separator == '.' ? "1.5" : "1,5");
        EXPECT_FALSE(item->Modified);
    }
}

// An item with neither value nor default gives an empty text and reports the gap once through the
// root's callback; only the root's Error is set, not the middle group's.
TEST(SettingsTree, MissingValueIsReportedOnce)
{
    std::vector<std::string> messages;
    auto root = TLhXMLNode::Create<TSettGroup>(nullptr, {}, [&](const std::string& text) {
        messages.push_back(text);
    });
    root->SetObjName("Cfg");
    auto* group = root->AddChild<TSettGroup>();
    group->SetObjName("Sub");
    auto* item = group->AddChild<TSettItem>();
    item->SetObjName("Empty");
    root->StoreAll();  // paths are made of NAME attributes

    EXPECT_EQ(item->GetValueText(), "");
    EXPECT_TRUE(root->Error);
    EXPECT_FALSE(group->Error);
    // The path is the upper-cased NAMEs joined by backslashes, ending in a backslash and 'e'.
    EXPECT_EQ(messages, std::vector<std::string>{"Brak danych dla nastawy :CFG\\SUB\\EMPTY\\e"});
    item->SetDefault("d");
    EXPECT_EQ(item->GetValueText(), "d");
    // Once a default exists the text comes from it, and no second message is added.
    EXPECT_EQ(messages.size(), 1u);
}

// Modified tells whether an item's text differs from its loaded text, and the group's flag follows
// its children.
TEST(SettingsTree, ModifiedFollowsTheValueOneLevelUp)
{
    auto doc = Load(kSettings);
    TSettGroup* root = Root(*doc);
    TSettGroup* group = root->FindGroup("G");
    TSettItem* x = group->FindItem("X");
    TSettItem* s = group->FindItem("S");

    x->Handler().SetAsInteger(7);
    EXPECT_TRUE(x->Modified);
    EXPECT_TRUE(group->Modified);
    EXPECT_FALSE(root->Modified);  // one level only
    s->Handler().SetText("Off");
    // Putting X back to its loaded text clears X, while S still holds its change.
    x->SetValue("5");
    EXPECT_FALSE(x->Modified);
    EXPECT_TRUE(group->Modified);  // a sibling still differs
    s->Handler().SetAsBool(true);  // "1"
    // SetAsBool writes "1", which differs from the loaded "On".
    EXPECT_TRUE(s->Modified);
    s->SetValue("On");
    // With X and S both back to their loaded texts, the group is clean.
    EXPECT_FALSE(group->Modified);
}

// The flag counts the children the group still holds; a new item is made through SetModified.
TEST(SettingsTree, RemovedChildrenLeaveTheModifiedCount)
{
    auto doc = Load(kSettings);
    TSettGroup* root = Root(*doc);
    TSettGroup* group = root->FindGroup("G");
    group->FindItem("X")->SetValue("7");
    ASSERT_TRUE(group->Modified);
    delete group->FindItem("X");  // a node takes itself out of its parent
    // Deleting the only modified child brings the group's count back to zero.
    EXPECT_FALSE(group->Modified);
    TSettItem* s = group->FindItem("S");
    s->SetValue("Off");
    // A change followed by its undo leaves no count behind.
    s->SetValue("On");
    EXPECT_FALSE(group->Modified);

    s->SetValue("Off");
    // ClearChildren removes a modified child along with its count.
    group->ClearChildren();
    EXPECT_FALSE(group->Modified);

    // A removed modified group leaves its parent's count as well.
    auto* item = root->AddChild<TSettItem>();
    // A new item has no loaded value, so any text makes it modified.
    group->AddChild<TSettItem>()->SetValue("x");
    ASSERT_TRUE(group->Modified);
    // Deleting the modified group must also remove its count from root; otherwise root would stay
    // modified after item is cleared below.
    delete group;
    item->SetValue("y");
    EXPECT_TRUE(root->Modified);
    // An empty text matches the new item's loaded state, so root is clean again.
    item->SetValue("");
    EXPECT_FALSE(root->Modified);

    // A flag assigned by hand does not survive adding a child, since no child of root is modified.
    root->Modified = 1;
    root->AddChild<TSettItem>();
    EXPECT_FALSE(root->Modified);
}

// A FLOAT text that holds no number (an infinity, a word, a number out of range) stays as the
// file writes it, loaded and saved, and the item is not modified.
TEST(SettingsTree, FloatTextThatIsNoNumberKeepsWhatTheFileSays)
{
    const PcSeparator comma(',');
    // value and defaultValue go into the file; the inMemory fields are what Value and Default
    // return under the ',' separator.
    const struct {
        const char* value;
        const char* defaultValue;
        const char* inMemory;
        const char* inMemoryDefault;
    } cases[] = {
        {"INF", "-inf", "INF", "-inf"},
        {"-INF", "2.5", "-INF", "2,5"},
        {"abc", "2.5 s", "abc", "2.5 s"},
        {"NAN", "1e400", "NAN", "1e400"},
        {"1,5", " 2.50 ", "1,5", "2,5"},
    };
    // One group holds items I0 to I4, one per case, so all cases share one load and one save.
    std::string text = "<GROUP NAME=\"R\">";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        text += fmt::format("<ITEM NAME=\"I{}\" TYPE=\"FLOAT\" VALUE=\"{}\" DEFVALUE=\"{}\"/>", i,
                            cases[i].value, cases[i].defaultValue);
    auto doc = Load(text + "</GROUP>");
    TSettGroup* root = Root(*doc);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        TSettItem* item = root->FindItem("I" + std::to_string(i));
        // Only texts that parse as finite numbers are reformatted, for example " 2.50 " becomes
        // "2,5"; INF, NAN, 1e400 and "2.5 s" stay as written.
        EXPECT_EQ(item->Value(), cases[i].inMemory) << i;
        EXPECT_EQ(item->Default(), cases[i].inMemoryDefault) << i;
        EXPECT_FALSE(item->Modified) << i;
    }
    TempDir dir;
    root->SaveToFile((dir / "a.xml").string());
    const std::string saved = FileBytes(dir / "a.xml");
    // Parsed numbers are saved with '.', so the memory value "1,5" is written as "1.5" and " 2.50
    // " as "2.5".
    for (const char* kept :
         {"VALUE=\"INF\" DEFVALUE=\"-inf\"", "VALUE=\"-INF\" DEFVALUE=\"2.5\"",
          "VALUE=\"abc\" DEFVALUE=\"2.5 s\"", "VALUE=\"NAN\" DEFVALUE=\"1e400\"",
          "VALUE=\"1.5\" DEFVALUE=\"2.5\""})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << "\n" << saved;

    // The handler refuses such a value when it is checked.
    std::string value = root->FindItem("I2")->Value(), message;
    // "abc" fails both checks with the text under key TXT004.
    EXPECT_FALSE(root->FindItem("I2")->Handler().Validate(value, message));
    EXPECT_NE(message.find(SettingsText("TXT004")), std::string::npos) << message;
    message.clear();
    EXPECT_FALSE(root->FindItem("I2")->Handler().ValidateCurrent(value, message)) << value;
    EXPECT_NE(message.find(SettingsText("TXT004")), std::string::npos) << message;
}

// A TYPE word that names no type is written back as the file has it.
TEST(SettingsTree, UnknownTypeWordIsKept)
{
    // A and D carry the unknown word UINT, B shows that the word must match in case, C has an
    // empty word and E has none, so all five read as stUnknown.
    auto doc = Load("<GROUP NAME=\"R\"><ITEM NAME=\"A\" TYPE=\"UINT\" VALUE=\"1\"/>"
                    "<ITEM NAME=\"B\" TYPE=\"float\" VALUE=\"1.5\"/><ITEM NAME=\"C\" TYPE=\"\"/>"
                    "<ITEM NAME=\"D\" TYPE=\"UINT\"/><ITEM NAME=\"E\"/></GROUP>");
    TSettGroup* root = Root(*doc);
    for (const char* name : {"A", "B", "C", "D", "E"})
        EXPECT_EQ(root->FindItem(name)->Type(), stUnknown) << name;
    // Setting a type replaces the word, so D is saved as INT; E, which had no TYPE, is saved with
    // "?".
    root->FindItem("D")->SetType(stInt);
    TempDir dir;
    root->SaveToFile((dir / "a.xml").string());
    const std::string saved = FileBytes(dir / "a.xml");
    for (const char* kept :
         {"NAME=\"A\" TYPE=\"UINT\" VALUE=\"1\"", "NAME=\"B\" TYPE=\"float\" VALUE=\"1.5\"",
          "NAME=\"C\" TYPE=\"\"", "NAME=\"D\" TYPE=\"INT\"", "NAME=\"E\" TYPE=\"?\""})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept << "\n" << saved;
}

TEST(SettingsTree, ComparisonReports)
{
    // Both trees come from the same text, so the first comparison finds nothing.
    auto newDoc = Load(kSettings);
    auto oldDoc = Load(kSettings);
    TSettGroup* now = Root(*newDoc);
    TSettGroup* before = Root(*oldDoc);
    TCompareReport report;
    EXPECT_TRUE(now->CompareWith(before, &report));
    EXPECT_TRUE(report.empty());

    Item(before, "G", "X")->SetValue("7");
    Item(now, "G", "D")->SetObjName("D2");  // missing in the old tree; D is one more there
    auto* extra = before->AddChild<TSettGroup>();
    extra->SetObjName("Old");
    now->StoreAll();
    before->StoreAll();
    EXPECT_FALSE(now->CompareWith(before, &report));
    std::vector<std::string> lines;
    for (const TCompareLine& line : report)
        lines.push_back(line.Text);
    // Lines follow tree order: a value difference shows new and old values, an item only in the
    // new tree is MISS under its group's path, and nodes only in the old tree are MORE with their
    // own path.
    EXPECT_EQ(lines, (std::vector<std::string>{"ROOT\\G\\X : [5]<->[7]", "ROOT\\G;MISS",
                                               "ROOT\\G\\D;MORE", "ROOT\\OLD;MORE"}));
    // Object points into the new tree; the MORE line has none, because that node exists only in
    // the old tree.
    EXPECT_EQ(report[0].Object, Item(now, "G", "X"));
    EXPECT_EQ(report[1].Object, Item(now, "G", "D2"));
    EXPECT_EQ(report[2].Object, nullptr);

    // A group missing in the old tree, and CompareTo's callback lines.
    std::vector<std::string> messages;
    auto collect = [&](const std::string& text) { messages.push_back(text); };
    auto* added = now->AddChild<TSettGroup>();
    added->SetObjName("New");
    now->StoreAll();
    // CompareTo sends each line to the callback with a trailing backslash-n text, and the added
    // New group shows up as MISS.
    EXPECT_FALSE(now->CompareTo(*before, collect));
    EXPECT_EQ(messages, (std::vector<std::string>{"ROOT\\G\\X : [5]<->[7]\\n", "ROOT\\G;MISS\\n",
                                                  "ROOT\\G\\D;MORE\\n", "ROOT\\NEW;MISS\\n",
                                                  "ROOT\\OLD;MORE\\n"}));
    messages.clear();
    auto plain = TLhXMLNode::Create(nullptr, "GROUP");
    // A plain GROUP node that is not a settings group is refused with a single message and no
    // comparison.
    EXPECT_FALSE(now->CompareTo(*plain, collect));
    EXPECT_EQ(messages,
              std::vector<std::string>{"Porównywany plik nie jest plikiem konfiguracji."});

}

TEST(SettingsTree, ParameterKindsAreStoredAsRegisteredEngines)
{
    // Each kind with a storage type must name an engine the registry can build, and that engine
    // must report the same name; kinds without one are skipped.
    for (const TParamKind& kind : ParamKinds) {
        if (kind.StorageType.empty())
            continue;
        auto engine = MubEngines().CreateByTypeName(kind.StorageType);
        ASSERT_NE(engine, nullptr) << kind.Name;
        EXPECT_EQ(engine->GetTypeName(), kind.StorageType);
    }
    // Pins the table's first entry and one value of DisplayFormats entry 14.
    EXPECT_EQ(ParamKinds.front().Name, "ppPARENT");
    EXPECT_EQ(DisplayFormats[14].Knv.RangeLimit, 1e48);
}

} // namespace
