/*
 * Tests three things: the registry that picks a node class for a tag, saving a node to a file with
 * one backup and with merging under a sub-path, and the loading, path creation and value round
 * trips of TLhXmlDocument. Tests that register classes copy the global XmlNodeClasses() first.
 * They assign the copy back right after the read and before any assertion, so no other test sees
 * the extra class. Save tests work in a TempDir and check results by loading the file again and
 * comparing Dump output. Errors are compared as kind and text through XmlError.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "XmlLight/NodeClassRegistry.h"
#include "XmlTestUtil.h"

namespace {

// A node class for the tag TSTITEM; its GetTagName reports the class tag, so nodes made through it
// answer with TSTITEM.
class TFirst : public TLhXMLNode {
public:
    static std::string_view ClassTag() { return "TSTITEM"; }
    static std::string_view ClassName() { return "TFirst"; }
    using TLhXMLNode::TLhXMLNode;
    std::string_view GetTagName() const override { return ClassTag(); }
};

// Derives from TFirst only to give TSTITEM a second class; a dynamic_cast to TSecond tells which
// factory made a node.
class TSecond : public TFirst {
public:
    static std::string_view ClassName() { return "TSecond"; }
    using TFirst::TFirst;
};

TRegClassItem Entry(std::string_view className, TNodeFactory factory)
{
    return {"TSTITEM", std::string(className), factory};
}

TEST(XmlRegistry, ThreeModesForASecondClassOfATag)
{
    TRegNodeList list;
    list.Register(Entry("TFirst", &MakeXmlNode<TFirst>), rmUnique);
    list.Register({"OTHER", "TLhXMLNode", &MakeXmlNode<TLhXMLNode>}, rmUnique);
    try {
        // rmUnique refuses a second class for a tag that is already registered by throwing a
        // logic_error; reaching FAIL would mean nothing was thrown.
        list.Register(Entry("TSecond", &MakeXmlNode<TSecond>), rmUnique);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "TSTITEM: Ident TSecond already exist for type:TSTITEM");
    }
    // rmKeep leaves TFirst in place and adds nothing, so the list stays at two items.
    list.Register(Entry("TSecond", &MakeXmlNode<TSecond>), rmKeep);
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(list.Items()[0].ClassName, "TFirst");
    // rmReplace drops TFirst, and the test expects TSecond at index 1, after OTHER, rather than in
    // TFirst's old place at 0.
    list.Register(Entry("TSecond", &MakeXmlNode<TSecond>), rmReplace);
    ASSERT_EQ(list.Items().size(), 2u);
    EXPECT_EQ(list.Items()[1].ClassName, "TSecond");
    // The lower-case tag still finds the TSTITEM item, and the node it makes is the replacing
    // TSecond.
    EXPECT_NE(dynamic_cast<TSecond*>(list.Create(nullptr, "tstitem", {}).get()), nullptr);
}

TEST(XmlRegistry, ReadTagsFindTheirClassByPrefix)
{
    // The registry is global, so this copy is put back right after the read, before an ASSERT can
    // leave the test early.
    const TRegNodeList saved = XmlNodeClasses();
    RegisterXmlNodeClass<TFirst>(rmKeep);
    TLhXmlDocument doc;
    // TSTITEMX starts with the registered tag, so it gets a TFirst and keeps its own tag; tstitem
    // matches regardless of case; TSTITE is shorter than the tag and stays a plain node.
    ReadDocument(doc, "<R><TSTITEMX/><tstitem/><TSTITE/></R>", false);
    XmlNodeClasses() = saved;
    const TLhXMLNode* main = doc.MainNode();
    ASSERT_EQ(main->ChildCount(), 3u);
    EXPECT_NE(dynamic_cast<const TFirst*>(main->GetChild(0)), nullptr);
    EXPECT_EQ(main->GetChild(0)->Tag(), "TSTITEMX");
    EXPECT_NE(dynamic_cast<const TFirst*>(main->GetChild(1)), nullptr);
    EXPECT_EQ(dynamic_cast<const TFirst*>(main->GetChild(2)), nullptr);
}

TEST(XmlRegistry, StartUpRegisteredTheLayersClassesInOrder)
{
    std::vector<std::string> tags;
    for (const auto& item : XmlNodeClasses().Items())
        tags.push_back(item.Tag);
    const std::vector<std::string> ours{"XNODE", "XOBJECT", "LANG_ITEM", "LANG_GROUP",
                                        "LANG_CFG"};
    // Guards the five-item slice below, which would read past the end of a shorter list.
    ASSERT_GE(tags.size(), ours.size());
    EXPECT_EQ(std::vector<std::string>(tags.begin(), tags.begin() + 5), ours);
}

TEST(XmlSave, KeepsExactlyOneBackupOfThePreviousFile)
{
    TempDir dir;
    const auto file = dir / "settings.xml";
    auto node = TLhXMLNode::Create(nullptr, "CFG");
    node->SetAttribute("v", "1");
    node->SaveToFile(file.string());
    node->SetAttribute("v", "2");
    node->SaveToFile(file.string());
    node->SetAttribute("v", "3");
    node->SaveToFile(file.string());

    TLhXmlDocument doc;
    doc.LoadFromFile(file.string(), true);
    // The file holds the last save and the backup holds the one before it; the first save's v=1 is
    // gone.
    EXPECT_EQ(Dump(*doc.MainNode()), "CFG[v=3]");
    doc.LoadFromFile((dir / "settings.~xml").string(), true);
    EXPECT_EQ(Dump(*doc.MainNode()), "CFG[v=2]");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    // Only the file and its backup remain: the first backup was overwritten and no temporary file
    // is left behind.
    EXPECT_EQ(files, 2u);

    // A save into a directory that does not exist throws runtime_error, and the directory is not
    // created.
    EXPECT_THROW(node->SaveToFile((dir / "missing" / "x.xml").string()), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A link planted at the temporary name of a save is replaced, not followed.
TEST(XmlSave, LinkAtTheTemporaryNameIsNotFollowed)
{
    TempDir dir;
    const auto file = dir / "settings.xml";
    const auto victim = dir / "victim";
    std::ofstream(victim) << "keep";
    // The link sits at the save's temporary name, the file name plus .tmp as this test plants it,
    // and points at victim.
    std::filesystem::create_symlink(victim, dir / "settings.xml.tmp");
    auto node = TLhXMLNode::Create(nullptr, "CFG");
    node->SaveToFile(file.string());
    // The victim keeps its bytes and the file is the saved CFG, so the save replaced the link
    // instead of writing through it.
    EXPECT_EQ(FileBytes(victim), "keep");
    TLhXmlDocument doc;
    doc.LoadFromFile(file.string(), true);
    EXPECT_EQ(Dump(*doc.MainNode()), "CFG[]");
}

TEST(XmlSave, BackupNames)
{
    // The backup name puts '~' in front of the last extension of the final path part. A dot in a
    // directory, as in dir.d, does not count, and a name with no extension gets '~' at its end.
    EXPECT_EQ(XmlBackupName("settings.xml"), "settings.~xml");
    EXPECT_EQ(XmlBackupName("a.tar.gz"), "a.tar.~gz");
    EXPECT_EQ(XmlBackupName("dir.d/name"), "dir.d/name~");
    EXPECT_EQ(XmlBackupName("name"), "name~");
}

TEST(XmlSave, MergesANodeUnderASubPath)
{
    TempDir dir;
    const auto file = dir / "all.xml";
    // The existing file has a BOM, CRLF line ends, an attribute on ROOT, and a CFG with its own
    // attribute and child.
    WriteFileBytes(file, "\xEF\xBB\xBF<ROOT a=\"1\">\r\n  <CFG old=\"1\"><X/></CFG>\r\n</ROOT>\r\n");
    auto node = TLhXMLNode::Create(nullptr, "CFG");
    node->SetAttribute("new", "2");
    node->CreateChild("Y", true);
    // Merging under ROOT replaces the old CFG whole, so old=1 and X are gone, and keeps ROOT's
    // a=1; the second save creates SUB under ROOT and puts a copy of CFG there.
    node->SaveToFile(file.string(), "ROOT");
    node->SaveToFile(file.string(), "ROOT\\SUB");

    TLhXmlDocument doc;
    doc.LoadFromFile(file.string(), true);
    EXPECT_EQ(Dump(*doc.MainNode()), "ROOT[a=1](CFG[new=2](Y[]),SUB[](CFG[new=2](Y[])))");

    WriteFileBytes(file, "<OTHER/>");
    // When the file's main node is not the first part of the sub-path, the save fails with kind 7
    // and the file's bytes stay as they were.
    EXPECT_EQ(XmlError([&] { node->SaveToFile(file.string(), "ROOT\\CFG"); }),
              (XmlErr{7, "XML. Wrong main node name."}));
    EXPECT_EQ(FileBytes(file), "<OTHER/>");
}

// Groups saved one by one under a sub-path each replace the group of their own NAME.
TEST(XmlSave, AMergedNodeReplacesTheNodeOfItsName)
{
    TempDir dir;
    const auto file = dir / "all.xml";
    const auto group = [](const char* name, const char* value) {
        auto node = TLhXMLNode::Create(nullptr, "GROUP");
        node->SetAttribute("NAME", name);
        node->SetAttribute("v", value);
        return node;
    };
    // The first save creates the file with ROOT and CFG; each later save merges its GROUP into
    // that same CFG.
    group("A", "1")->SaveToFile(file.string(), "ROOT\\CFG");
    group("B", "1")->SaveToFile(file.string(), "ROOT\\CFG");
    group("B", "2")->SaveToFile(file.string(), "ROOT\\CFG");
    // NAME matches regardless of case: group a takes group A's first place and brings its own
    // spelling, while C is new and goes last.
    group("a", "2")->SaveToFile(file.string(), "ROOT\\CFG");
    group("C", "1")->SaveToFile(file.string(), "ROOT\\CFG");

    TLhXmlDocument doc;
    doc.LoadFromFile(file.string(), true);
    EXPECT_EQ(Dump(*doc.MainNode()),
              "ROOT[](CFG[](GROUP[NAME=a,v=2],GROUP[NAME=B,v=2],GROUP[NAME=C,v=1]))");
}

// A file cut short neither loads nor takes the place of the whole copy in the backup.
TEST(XmlSave, ACutOrDamagedFileNeverReplacesTheBackup)
{
    TempDir dir;
    const auto file = dir / "settings.xml";
    const auto backup = dir / "settings.~xml";
    auto node = TLhXMLNode::Create(nullptr, "ROOT");
    node->CreateChild("CFG", true)->SetAttribute("v", "1");
    node->SaveToFile(file.string());
    node->SaveToFile(file.string());
    // After two saves the backup is a whole copy equal to the file.
    const std::string whole = FileBytes(backup);
    ASSERT_EQ(whole, FileBytes(file));

    // Half of the file and an empty file are both texts that end too early.
    for (const std::string& cut : {whole.substr(0, whole.size() / 2), std::string()}) {
        WriteFileBytes(file, cut);
        TLhXmlDocument doc;
        // Kind 11 is the unexpected-end error; loading and merging refuse the cut text in the same
        // way.
        EXPECT_EQ(XmlError([&] { doc.LoadFromFile(file.string(), true); }).kind, 11);
        auto group = TLhXMLNode::Create(nullptr, "CFG");
        EXPECT_EQ(XmlError([&] { group->SaveToFile(file.string(), "ROOT"); }).kind, 11);
        // The failed merge wrote neither the file nor the backup.
        EXPECT_EQ(FileBytes(file), cut);
        EXPECT_EQ(FileBytes(backup), whole);

        // The full save succeeds and writes the whole text, but the cut text it replaces does not
        // go to the backup, which stays whole.
        node->SaveToFile(file.string());
        EXPECT_EQ(FileBytes(file), whole);
        EXPECT_EQ(FileBytes(backup), whole);
    }
    // A whole file still goes to the backup.
    node->SetAttribute("v", "2");
    node->SaveToFile(file.string());
    EXPECT_EQ(FileBytes(backup), whole);
    EXPECT_NE(FileBytes(file), whole);

    // Neither does a damaged one.
    const std::string kept = FileBytes(file);
    // A text with a mismatched end tag counts as damaged too: the save writes the file anew and
    // the backup keeps the whole copy.
    WriteFileBytes(file, "<ROOT></CFG>");
    node->SaveToFile(file.string());
    EXPECT_EQ(FileBytes(file), kept);
    EXPECT_EQ(FileBytes(backup), whole);
}

TEST(XmlDocument, FileErrorsAndAFailedLoadLeaveTheDocumentAsItWas)
{
    TempDir dir;
    TLhXmlDocument doc;
    // An empty name is kind 3, and a missing file is kind 10 with the path quoted in the text.
    EXPECT_EQ(XmlError([&] { doc.LoadFromFile("", true); }), (XmlErr{3, "NO File Name"}));
    const std::string missing = (dir / "none.xml").string();
    EXPECT_EQ(XmlError([&] { doc.LoadFromFile(missing, true); }),
              (XmlErr{10, "File \"" + missing + "\" not exist"}));
    // A document that never loaded has no file name to save to.
    EXPECT_THROW(doc.SaveToFile(), XLhException);

    WriteFileBytes(dir / "good.xml", "<A x=\"1\"/>");
    WriteFileBytes(dir / "bad.xml", "<B></C>");
    doc.LoadFromFile((dir / "good.xml").string(), true);
    // The failed load of bad.xml leaves the tree and FileName of good.xml in place.
    EXPECT_THROW(doc.LoadFromFile((dir / "bad.xml").string(), true), XLhException);
    EXPECT_EQ(Dump(*doc.MainNode()), "A[x=1]");
    EXPECT_EQ(doc.FileName(), (dir / "good.xml").string());

    // With main node A loaded, asking for main node B to be created is refused with kind 5.
    EXPECT_EQ(XmlError([&] { doc.GetMainNode("B", true); }),
              (XmlErr{5, "Xml Error. Main node already exists."}));
}

TEST(XmlDocument, FindOrCreatePath)
{
    TLhXmlDocument doc;
    TLhXMLNode* b = doc.FindOrCreatePath("ROOT\\A\\B", true);
    // Path parts match regardless of case, so the second call returns the same node, and the tag
    // path keeps the spelling it was created with.
    EXPECT_EQ(doc.FindOrCreatePath("ROOT\\a\\b", true), b);
    EXPECT_EQ(b->GetTagPath(), "ROOT\\A\\B");
    // A space makes a part an invalid node name, giving kind 7 with the part named.
    EXPECT_EQ(XmlError([&] { doc.FindOrCreatePath("ROOT\\A B", true); }),
              (XmlErr{7, "XML. Wrong node name:A B"}));
    // The first part is checked against the main node: root against ROOT throws, even though the
    // deeper parts a and A matched.
    EXPECT_THROW(doc.FindOrCreatePath("root\\A", true), XLhException);
}

TEST(XmlDocument, AwkwardValuesSurviveAWriteAndRead)
{
    // Values with quotes, text that looks like entities or CDATA, Polish letters, tabs and line
    // ends, edge spaces, four-byte UTF-8 and control bytes at the ends.
    const std::vector<std::string> values{
        "",
        "say \"hi\" & <go> 'now'",
        "&amp; &#x41; &lt;",
        "<![CDATA[x]]>",
        "Zażółć gęślą jaźń ŻÓŁĆ",
        "tab\there\r\nline",
        "  spaced  ",
        "€ ö 日本 🙂",
        "a=b/c?d>e",
        "\tcontrol characters at the ends\x01",
        "\x1F",
    };
    // Each value is written in the UTF-8 mode and then in the other writer mode, and must read
    // back unchanged; the CDATA-looking value must not come back as its body x.
    for (const bool utf8 : {true, false}) {
        auto root = TLhXMLNode::Create(nullptr, "R");
        for (const auto& v : values)
            root->CreateChild("V", true)->SetAttribute("v", v);
        std::string bytes;
        WriteXmlDocument(*root, bytes, true, 0, utf8);
        TLhXmlDocument doc;
        ReadDocument(doc, bytes);
        ASSERT_EQ(doc.MainNode()->ChildCount(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(doc.MainNode()->GetChild(i)->GetAttribute("v"), values[i]) << utf8;
    }
}

TEST(XmlDocument, AValueThatIsNotUtf8IsWrittenAsCodePage1250)
{
    for (const bool utf8 : {true, false}) {
        auto root = TLhXMLNode::Create(nullptr, "R");
        // The byte \xB3 alone is not valid UTF-8, so the value is taken as code page 1250 and
        // reads back as Miłosz in both writer modes.
        root->SetAttribute("v", "Mi\xB3osz");
        std::string bytes;
        WriteXmlDocument(*root, bytes, false, 0, utf8);
        TLhXmlDocument doc;
        ReadDocument(doc, bytes);
        EXPECT_EQ(doc.MainNode()->GetAttribute("v"), "Miłosz") << utf8;
    }
}

} // namespace
