/*
 * Tests the language dictionary: lookups within a group, how the root's character set and language
 * attributes map to fields, a save and load round trip, and the single root the program uses.
 */
#include <gtest/gtest.h>

#include "XmlLight/LangUnit.h"
#include "XmlTestUtil.h"

namespace {

// Keys match regardless of case and the first of two items with the same key wins; a missing key
// gives a text naming the group and key, and a group with no root has no language and shows
// LANG_GROUP in that text.
TEST(LangDictionary, TranslateAndItsFallback)
{
    auto root = TLhXMLNode::Create<TXLangCfg>();
    TXLangGroup* group = root->AddGroup("SettingsTools");
    group->AddItem("TXT001", "Brak danych dla nastawy ");
    group->AddItem("TXT001", "second");
    group->AddItem("Klucz", "Wartość");
    EXPECT_EQ(group->Translate("txt001"), "Brak danych dla nastawy ");
    EXPECT_EQ(group->Translate("KLUCZ"), "Wartość");
    EXPECT_EQ(group->Translate("TXT999"), "!!Not found in dictionary:SettingsTools\\TXT999");
    // A group reads its language from the root it was added to.
    root->Language = "EN";
    EXPECT_EQ(group->GetLanguage(), "EN");
    auto orphan = TLhXMLNode::Create<TXLangGroup>();
    std::string language = "x";
    EXPECT_FALSE(orphan->TryGetLanguage(language));
    EXPECT_EQ(orphan->GetLanguage(), "");
    EXPECT_EQ(orphan->Translate("K"), "!!Not found in dictionary:LANG_GROUP\\K");
}

TEST(LangDictionary, CharacterSetIdentifiers)
{
    auto root = TLhXMLNode::Create<TXLangCfg>();
    // A value without an identifier of its own, 5 here, is stored as DEFAULT_CHARSET.
    for (auto [charset, ident] : {std::pair{0, "ANSI_CHARSET"}, std::pair{238, "EASTEUROPE_CHARSET"},
                                  std::pair{5, "DEFAULT_CHARSET"}}) {
        root->Charset = charset;
        root->DoStoreAttributes();
        EXPECT_EQ(root->GetAttribute("DEFAULT_CHARSET"), ident);
    }
    root->SetAttribute("DEFAULT_CHARSET", "RUSSIAN_CHARSET");
    EXPECT_EQ(root->Charset, 204);
    // An identifier the table does not hold sets Charset to 1.
    root->SetAttribute("DEFAULT_CHARSET", "NOPE");
    EXPECT_EQ(root->Charset, 1);
    root->SetAttribute("language", "DE");
    EXPECT_EQ(root->Language, "DE");
}

TEST(LangDictionary, ASavedDictionaryReadsBackTyped)
{
    TempDir dir;
    const auto file = dir / "lang.xml";
    auto root = TLhXMLNode::Create<TXLangCfg>();
    root->Language = "PL";
    // Quotes, ampersand and angle brackets must come back unchanged through the save and load.
    root->AddGroup("TExtMemo")->AddItem("TXT001", "Zapis \"logu\" & <koniec>");
    root->SaveToFile(file.string());

    TLhXmlDocument doc;
    doc.LoadFromFile(file.string(), false);
    // The loaded root must be built as TXLangCfg from its tag for the cast to succeed.
    auto* loaded = dynamic_cast<TXLangCfg*>(doc.MainNode());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Language, "PL");
    auto* group = loaded->FindObject<TXLangGroup>("TExtMemo");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Translate("TXT001"), "Zapis \"logu\" & <koniec>");
    EXPECT_EQ(group->FindItem("TXT001")->OrgText, "Zapis \"logu\" & <koniec>");
}

TEST(LangDictionary, TheProgramHasOneRoot)
{
    // LangCfg returns the same object on every call.
    TXLangCfg& root = LangCfg();
    EXPECT_EQ(&root, &LangCfg());
    EXPECT_EQ(root.Tag(), "LANG_CFG");
    EXPECT_EQ(root.GetParent(), nullptr);
}

} // namespace
