/*
 * Tests the object layer of the XML tree: choosing one language's part of a multilingual text,
 * names that match regardless of case including Polish letters, typed child lookup, the NAME
 * attribute, the check that every child is an object, and a load and save that rewrites the tag
 * from the class.
 */
#include <gtest/gtest.h>

#include "XmlLight/LangUnit.h"
#include "XmlLight/ObjectXUnit.h"
#include "XmlTestUtil.h"

namespace {

// An ampersand with two letters turns output on only for the matching language, "&!" turns it on
// for every language, "&&" writes one ampersand, and output starts on. Characters in kept come out
// even where output is off: with EN, "&PLałb&ENc" drops the a but keeps ł and the b after it,
// giving "łbc".
TEST(SelectLanguageText, Table)
{
    struct Case {
        std::string language;
        std::string kept;
        std::string text;
        std::string expected;
    } cases[] = {
        {"EN", "", "&PLTak&ENYes&!!", "Yes!"},
        {"PL", "", "&PLTak&ENYes&!!", "Tak!"},
        {"DE", "", "&PLTak&ENYes&!!", "!"},
        {"XX", "", "A&&B", "A&B"},
        {"EN", "|", "&PLjeden|&ENone", "|one"},
        {"PL", "|", "&PLjeden|&ENone", "jeden|"},
        {"PL", "", "&PLŻółw&ENTurtle", "Żółw"},
        {"pl", "", "&PLTak", ""},
        // A missing language letter never matches.
        {"", "", "&PLx&!y", "y"},
        {"E", "", "&ENx&!y", "y"},
        // "&&" writes '&' only where output is on.
        {"EN", "", "&PLa&&b&!c", "c"},
        // A stray '&' after one letter starts a new escape.
        {"EN", "", "&P&ENyes", "yes"},
        {"EN", "ł", "&PLałb&ENc", "łbc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectLanguageText(c.language, c.kept, c.text), c.expected)
            << c.language << " " << c.text;
}

// Names match regardless of case for ASCII and Polish letters, but not across diacritics, so Zolw
// finds nothing.
TEST(XObject, NamesHashesAndLookupsIgnoreCaseOfPolishLetters)
{
    auto parent = TLhXMLNode::Create<TXObject>();
    parent->CreateChild("PLAIN", true);
    auto* first = parent->AddChild<TXObject>();
    first->SetObjName("Żółw");
    auto* second = parent->AddChild<TXObject>();
    second->SetObjName("ŻÓŁW");
    parent->AddChild<TXLangItem>()->SetObjName("żółw");

    EXPECT_EQ(first->NameHash(), second->NameHash());
    // The PLAIN child is not an object and is skipped, and of the two matching names the earlier
    // one, first, is returned.
    EXPECT_EQ(parent->FindObject<TXObject>("żÓłw"), first);
    // The typed lookup skips the two TXObject children and returns child 3, the one added as
    // TXLangItem.
    EXPECT_EQ(parent->FindObject<TXLangItem>("ŻÓŁW"), parent->GetChild(3));
    EXPECT_EQ(parent->FindObject<TXObject>("Zolw"), nullptr);
    // A nameless object reports its tag as its name.
    EXPECT_EQ(parent->GetObjName(), "XOBJECT");
    EXPECT_EQ(first->GetObjName(), "Żółw");
    // No object in this tree has a language, so asking for one throws.
    EXPECT_THROW(parent->GetLanguage(), XLhException);
}

TEST(XObject, StoringWritesOrDropsNAME)
{
    auto object = TLhXMLNode::Create<TXObject>();
    // Setting the NAME attribute fills the object's name.
    object->SetAttribute("NAME", "Abc");
    EXPECT_EQ(object->ObjName(), "Abc");
    // An empty name makes DoStoreAttributes drop NAME entirely rather than write it empty.
    object->SetObjName("");
    object->DoStoreAttributes();
    EXPECT_EQ(object->FindAttribute("NAME"), nullptr);
    object->SetObjName("Xyz");
    object->DoStoreAttributes();
    EXPECT_EQ(object->GetAttribute("NAME"), "Xyz");
}

TEST(XObject, ChildrenMustBeObjects)
{
    auto parent = TLhXMLNode::Create<TXObject>();
    parent->AddChild<TXObject>()->AddChild<TXObject>();
    EXPECT_TRUE(parent->CheckTree());
    // Once a child that is not an object is added, CheckTree throws instead of returning false.
    parent->CreateChild("PLAIN", true);
    try {
        parent->CheckTree();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "To nie jest TXOBject :PLAIN");
    }
}

TEST(XObject, ALoadAndSaveKeepsNamesAndClassTags)
{
    TempDir dir;
    const auto file = dir / "objects.xml";
    // The file starts with a UTF-8 byte order mark, uses CRLF line ends and has the root tag
    // XOBJECTX.
    WriteFileBytes(file, "\xEF\xBB\xBF<XOBJECTX NAME=\"Wąż\" LANGUAGE=\"PL\">\r\n"
                         "  <XOBJECT NAME=\"b\"/>\r\n"
                         "</XOBJECTX>\r\n");
    TLhXmlDocument doc;
    doc.LoadFromFile(file.string(), false);
    auto* main = dynamic_cast<TXObject*>(doc.MainNode());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->ObjName(), "Wąż");
    EXPECT_EQ(main->GetLanguage(), "PL");
    EXPECT_NE(main->FindObject<TXObject>("B"), nullptr);
    // The save writes an XML declaration after the mark and names the root by its class tag
    // XOBJECT, while keeping the Polish name and the language.
    doc.SaveToFile();
    EXPECT_EQ(FileBytes(file),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
              "<XOBJECT NAME=\"Wąż\" LANGUAGE=\"PL\">\r\n"
              "  <XOBJECT NAME=\"b\"/>\r\n"
              "</XOBJECT>\r\n");
}

} // namespace
