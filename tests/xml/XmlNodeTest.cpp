/*
 * Tests TLhXMLNode: its hooks during reads and copies, the cache of the NAME attribute, attribute
 * modes and lookups, structural lookups, tree comparison reports, copying and the message handler.
 * TRecNode mirrors its FIELD attribute and counts its StoreAttributes and AfterLoad calls.
 * TWatchNode records what its parent holds when it is loaded. Tree reads a text and copies its
 * main node into a node the caller owns, so the tree outlives the document that read it.
 */
#include <gtest/gtest.h>

#include "XmlLight/NodeClassRegistry.h"
#include "XmlTestUtil.h"

namespace {

// A descendant that mirrors the attribute FIELD and records its hooks.
class TRecNode : public TLhXMLNode {
public:
    static std::string_view ClassTag() { return "REC"; }
    static std::string_view ClassName() { return "TRecNode"; }
    using TLhXMLNode::TLhXMLNode;

    std::string_view GetTagName() const override { return ClassTag(); }
    // Called on the source of a copy: it puts the current field into FIELD so the copy carries it,
    // and counts the calls.
    void StoreAttributes() override
    {
        SetAttribute("FIELD", field);
        ++stores;
    }
    // Receives each attribute set on this node, here during a copy; FIELD is mirrored back into
    // field.
    void AttributeChanged(const std::string& name, const std::string& value) override
    {
        changes.push_back(name + "=" + value);
        if (name == "FIELD")
            field = value;
    }
    void AfterLoad() override { ++loads; }

    std::string field;
    std::vector<std::string> changes;
    int stores = 0;
    int loads = 0;
};

std::unique_ptr<TLhXMLNode> Tree(const std::string& xml)
{
    TLhXmlDocument doc;
    ReadDocument(doc, xml);
    auto root = TLhXMLNode::Create(nullptr, doc.MainNode()->Tag());
    // AssignTree copies the whole tree into root, which the caller keeps after doc is gone.
    root->AssignTree(*doc.MainNode(), true);
    return root;
}

// A node that records, when loaded, the value "v" of its parent.
class TWatchNode : public TLhXMLNode {
public:
    // XNODE is the tag of a plain node, so registering this class makes every node of a plain read
    // a TWatchNode.
    static std::string_view ClassTag() { return "XNODE"; }
    static std::string_view ClassName() { return "TWatchNode"; }
    using TLhXMLNode::TLhXMLNode;

    void AfterLoad() override
    {
        // The main node has no parent and records nothing; "-" means the parent had no v yet.
        if (GetParent())
            seen.push_back(GetParent()->ReadAttribute("v", "-"));
    }
    // Shared by all instances and kept between tests, so each test clears it first.
    static inline std::vector<std::string> seen;
};

TEST(XmlNode, HooksSeeTheValuesReadBeforeThem)
{
    // A plain read makes its nodes of the class registered for the plain tag.
    const TRegNodeList saved = XmlNodeClasses();
    // rmReplace swaps the plain class for TWatchNode; the saved list is put back right after the
    // read.
    RegisterXmlNodeClass<TWatchNode>(rmReplace);
    TWatchNode::seen.clear();
    TLhXmlDocument doc;
    ReadDocument(doc, "<R><C v=\"a value longer than a short string\"><D/></C></R>");
    XmlNodeClasses() = saved;
    // C's hooks see no "v" at R; D's, made and cleared after C's "v" was read, see it.
    const std::string value = "a value longer than a short string";
    EXPECT_EQ(TWatchNode::seen, (std::vector<std::string>{"-", "-", value, value, "-"}));
}

TEST(XmlNode, NameCacheFollowsTheAttributeNamedNAME)
{
    auto node = TLhXMLNode::Create(nullptr, "A");
    // GetNameValue caches NAME in upper case, Polish letters included.
    node->SetAttribute("NAME", "Łąka");
    EXPECT_EQ(node->GetNameValue(), "ŁĄKA");
    node->SetAttribute("name", "xyz");  // replaces the item, which keeps its name
    EXPECT_EQ(Dump(*node), "A[NAME=xyz]");
    EXPECT_EQ(node->GetNameValue(), "XYZ");
    // Deleting matches the name regardless of case and empties the cache.
    EXPECT_TRUE(node->DeleteAttribute("Name"));
    EXPECT_FALSE(node->Attributes().HasName());
    EXPECT_EQ(node->GetNameValue(), "");
    node->SetAttribute("name", "lower");  // not named exactly NAME
    EXPECT_FALSE(node->Attributes().HasName());
    node->SetAttribute("NAME", "b");
    // Clearing all attributes also clears the NAME cache.
    node->ClearAttributes();
    EXPECT_FALSE(node->Attributes().HasName());
}

TEST(XmlNode, ModeOneAppendsAndLookupsFindTheFirst)
{
    auto parent = TLhXMLNode::Create(nullptr, "P");
    // The child, made after SetMode(1) on its parent, appends a second x instead of replacing the
    // first.
    parent->SetMode(1);
    TLhXMLNode* node = parent->CreateChild("A", true);
    node->SetAttribute("x", "1");
    node->SetAttribute("x", "2");
    EXPECT_EQ(Dump(*node), "A[x=1,x=2]");
    // Lookup ignores case and returns the first x; DeleteAttribute removes only that first one.
    EXPECT_EQ(node->GetAttribute("X"), "1");
    EXPECT_TRUE(node->DeleteAttribute("x"));
    EXPECT_EQ(Dump(*node), "A[x=2]");
}

TEST(XmlNode, LongAttributeListsFindTheFirstOfAName)
{
    std::string xml = "<A";
    // Forty distinct names a0 to a39, followed by A7 and a non-ASCII name.
    for (int i = 0; i < 40; ++i)
        xml += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    xml += " A7=\"x\" ż=\"1\"/>";
    TLhXmlDocument doc;
    // The non-ASCII name ż fails the name check, and the whole read fails with it.
    EXPECT_EQ(XmlError([&] { ReadDocument(doc, xml); }).text, "XML.Bad attribute name:ż");
    xml.replace(xml.find(" ż"), std::string_view(" ż=\"1\"").size(), "");
    ReadDocument(doc, xml);
    TLhXMLNode* node = doc.MainNode();
    // A7 matched a7 regardless of case and replaced its value, so the count stays at 40.
    ASSERT_EQ(node->Attributes().Count(), 40u);
    EXPECT_EQ(node->GetAttribute("a7"), "x");
    node->SetMode(1);
    // In mode 1, A7 is appended as a second item; lookup still returns the first, x, until that
    // one is deleted.
    node->SetAttribute("A7", "y");
    EXPECT_EQ(node->GetAttribute("A7"), "x");
    EXPECT_TRUE(node->DeleteAttribute("a7"));
    EXPECT_EQ(node->GetAttribute("a7"), "y");
    EXPECT_EQ(node->GetAttribute("A39"), "39");
    // Deleting a name that is not there returns false.
    EXPECT_FALSE(node->DeleteAttribute("a99"));
}

TEST(XmlNode, AttributeAccessAndErrors)
{
    auto root = TLhXMLNode::Create(nullptr, "ROOT");
    root->SetAttribute("NAME", "Grupa ż");
    TLhXMLNode* child = root->CreateChild("CHILD", true);
    child->SetAttribute("n", "12");
    child->SetAttribute("bad", "1x");
    // ReadIntAttribute returns the default when the attribute is absent, but throws
    // std::invalid_argument when the text, like 1x, has trailing non-digits.
    EXPECT_EQ(child->ReadIntAttribute("n", 5), 12);
    EXPECT_EQ(child->ReadIntAttribute("none", 5), 5);
    EXPECT_EQ(child->ReadAttribute("none", "d"), "d");
    EXPECT_THROW(child->ReadIntAttribute("bad", 0), std::invalid_argument);
    // The error text for a missing attribute uses GetPath, where an ancestor with NAME is shown by
    // its upper-case NAME value: GRUPA Ż in place of ROOT.
    EXPECT_EQ(XmlError([&] { child->GetAttribute("missing"); }),
              (XmlErr{1, "Xml.Unknown attribute: GRUPA Ż\\CHILD\\missing"}));
    EXPECT_EQ(XmlError([&] { child->SetAttribute("a b", "1"); }),
              (XmlErr{7, "XML.Bad attribute name:a b"}));
    // With an empty value and these flags, StoreAttribute removes n.
    child->StoreAttribute("n", true, "");
    EXPECT_EQ(child->FindAttribute("n"), nullptr);
    // GetTagPath joins tags, while GetPath uses an ancestor's NAME value wherever it has one.
    EXPECT_EQ(child->GetTagPath(), "ROOT\\CHILD");
    EXPECT_EQ(child->GetPath(), "GRUPA Ż\\CHILD");
}

TEST(XmlNode, StructureAndLookups)
{
    auto root = Tree("<R><A NAME=\"x\"/><a NAME=\"Y\"/><B/></R>");
    // Tag lookup ignores case and returns the first match, A at index 0.
    EXPECT_EQ(root->FindChildIndexByTag("a"), 0);
    // FindChild matches both the tag and the NAME value regardless of case.
    EXPECT_EQ(root->FindChild("A", "y"), root->GetChild(1));
    EXPECT_EQ(root->FindChild("B", "y"), nullptr);
    EXPECT_EQ(root->GetChild(2)->GetRoot(), root.get());
    EXPECT_EQ(root->GetChild(2)->IndentLevel(), 1u);
    delete root->GetChild(0);  // a freed child leaves its parent
    EXPECT_EQ(Dump(*root), "R[](a[NAME=Y],B[])");
    // Clear(false) leaves R with no children; R has no attributes to test here.
    root->Clear(false);
    EXPECT_EQ(Dump(*root), "R[]");
}

TEST(XmlNode, CompareStopsDescendingAfterTheFirstDifference)
{
    // A and B differ in v, C is named n, D is absent from old, and old has E instead.
    auto fresh = Tree("<R k=\"1\"><A NAME=\"a\" v=\"2\"/><B NAME=\"b\" v=\"1\"/>"
                      "<C NAME=\"n\"/><D/></R>");
    auto old = Tree("<R k=\"1\"><A NAME=\"a\" v=\"1\"/><B NAME=\"b\" v=\"9\"/><E/></R>");
    std::vector<std::string> report;
    fresh->SetMessageHandler([&](const std::string& text) { report.push_back(text); });
    EXPECT_FALSE(fresh->CompareTo(*old));
    // B differs too, but is not looked into; missing keys are still listed.
    EXPECT_EQ(report, (std::vector<std::string>{
                          "Xml.Differences in attribute value:R\\A\\v: [old=1] [new=2]\\n",
                          "Old, there is no key:R\\N\\n",
                          "Old, there is no key:R\\D\\n",
                          "New, there is no key:R\\E\\n",
                      }));

    report.clear();
    old->SetAttribute("z", "0");
    // A difference in the roots' own attributes is reported first, and A's value difference is
    // then no longer reported; the missing keys are listed as before.
    EXPECT_FALSE(fresh->CompareTo(*old));
    EXPECT_EQ(report, (std::vector<std::string>{
                          "New, there is no attribute:R\\z\\n",
                          "Old, there is no key:R\\N\\n",
                          "Old, there is no key:R\\D\\n",
                          "New, there is no key:R\\E\\n",
                      }));

    report.clear();
    // A tree compared with itself reports nothing.
    EXPECT_TRUE(fresh->CompareTo(*fresh));
    EXPECT_TRUE(report.empty());

    // A named child is not matched by its tag alone.
    auto named = Tree("<R><C NAME=\"x\" b=\"1\"/></R>");
    auto plain = Tree("<R><C/></R>");
    named->SetMessageHandler([&](const std::string& text) { report.push_back(text); });
    EXPECT_FALSE(named->CompareTo(*plain));
    // The missing key is shown by its upper-cased NAME value X, just as C appeared as N earlier.
    EXPECT_EQ(report, std::vector<std::string>{"Old, there is no key:R\\X\\n"});
}

TEST(XmlNode, CopyBuildsTypedNodesWithoutTouchingTheSource)
{
    auto source = TLhXMLNode::Create<TRecNode>();
    source->field = "F1";
    source->SetAttribute("x", "1");
    source->CreateChild("KID", true)->SetAttribute("y", "2");
    // Forgets the changes made while building the source, so the check after the copy sees only
    // what the copy did.
    source->changes.clear();

    auto dest = TLhXMLNode::Create<TRecNode>(nullptr, "OLD");
    dest->CreateChild("GONE", true);
    const int loads = dest->loads;
    // The copy drops GONE, takes the REC tag and calls StoreAttributes once on the source. It then
    // sets each attribute on dest in order and ends with one AfterLoad.
    dest->AssignTree(*source, false);

    EXPECT_EQ(Dump(*dest), "REC[x=1,FIELD=F1](KID[y=2])");
    EXPECT_EQ(dest->field, "F1");
    EXPECT_EQ(dest->changes, (std::vector<std::string>{"x=1", "FIELD=F1"}));
    EXPECT_EQ(dest->loads, loads + 1);
    EXPECT_TRUE(source->changes.empty());
    EXPECT_EQ(source->stores, 1);

    auto plain = TLhXMLNode::Create();
    // With these flags CopyFrom copies the children, but keeps the XNODE tag of a plain node and
    // copies no attributes.
    plain->CopyFrom(*dest, true, false);
    EXPECT_EQ(Dump(*plain), "XNODE[](KID[y=2])");
}

TEST(XmlNode, CopyIntoItsOwnTreeIsRefused)
{
    auto root = Tree("<R a=\"1\"><A><B/></A></R>");
    const std::string before = Dump(*root);
    // A node assigned to itself is left unchanged and no error is raised.
    root->AssignTree(*root, true);
    EXPECT_EQ(Dump(*root), before);
    TLhXMLNode* inner = root->GetChild(0)->GetChild(0);
    for (auto [dest, src] : {std::pair{inner, root.get()}, std::pair{root.get(), inner}}) {
        // Copying a tree into its own descendant, or a descendant into its ancestor, fails with
        // kind 9 and changes nothing.
        EXPECT_EQ(XmlError([&] { dest->AssignTree(*src, true); }).kind, 9);
        EXPECT_EQ(Dump(*root), before);
    }
}

TEST(XmlNode, MessagesTakeTheRootsHandler)
{
    auto root = Tree("<R><A/></R>");
    std::vector<std::string> seen;
    // Messages go to the root's handler; with none set, this one is dropped and not kept for
    // later.
    root->GetChild(0)->DoMessage("dropped");
    root->SetMessageHandler([&](const std::string& text) { seen.push_back(text); });
    root->GetChild(0)->DoMessage("kept");
    EXPECT_EQ(seen, std::vector<std::string>{"kept"});
}

} // namespace
