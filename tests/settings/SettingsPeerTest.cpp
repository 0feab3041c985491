// A settings file written by the tree, read by xmllint: well-formed, with the values we wrote.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "settings/SettingsTools.h"
#include "settings/XCfgTools.h"
#include "SettingsTestUtil.h"
#include "tests/support/TempDir.h"
#include "tests/support/RunCommand.h"

namespace {

TEST(SettingsPeer, WrittenSettingsFileIsWellFormedXml)
{
    const PcSeparator comma(',');
    auto root = TLhXMLNode::Create<TSettGroup>();
    root->SetObjName("Konfiguracja");
    // The description holds quotes, an ampersand and angle brackets, so the well-formedness check
    // fails unless the writer escapes them. The XPath read below shows the unescaped text coming
    // back.
    root->Descr = "&PLUrządzenie \"KVO\" & <port>&ENDevice";
    root->SetDevType("KVO");
    auto* group = root->AddChild<TSettGroup>();
    group->SetObjName("Czasy");
    auto* item = group->AddChild<TSettItem>();
    item->SetObjName("T1");
    item->SetType(stFloat);
    item->Handler().SetAsFloat(1.5);
    // The default is given with the comma separator in force, but the query expects "2.25" in the
    // file, so stored values always use a dot.
    item->SetDefault("2,25");
    auto* select = group->AddChild<TSettItem>();
    select->SetObjName("Tryb");
    select->SetType(stSelect);
    select->SetAttribute("ITEMS", "Wyłącz|Włącz");
    select->Handler().SetText("Włącz");

    TempDir dir;
    const auto file = dir / "settings.xml";
    root->SaveToFile(file.string());

    int status = 0;
    const std::string xmllint = XMLLINT;
    // With --noout xmllint prints nothing on success. Redirecting stderr puts any parse error into
    // out for the failure message.
    std::string out = RunCommand(xmllint + " --noout '" + file.string() + "' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    struct Query {
        const char* xpath;
        const char* value;
    };
    for (const Query& q : {Query{"/GROUP/@DESCR", "&PLUrządzenie \"KVO\" & <port>&ENDevice"},
                           Query{"/GROUP/GROUP/ITEM[@NAME='T1']/@VALUE", "1.5"},
                           Query{"/GROUP/GROUP/ITEM[@NAME='T1']/@DEFVALUE", "2.25"},
                           Query{"/GROUP/GROUP/ITEM[@NAME='T1']/@TYPE", "FLOAT"},
                           Query{"/GROUP/GROUP/ITEM[@NAME='Tryb']/@VALUE", "Włącz"}}) {
        // string() makes xmllint print the attribute value alone instead of a node listing.
        const std::string query = " --xpath \"string(" + std::string(q.xpath) + ")\" '";
        out = RunCommand(xmllint + query + file.string() + "' 2>&1", status);
        EXPECT_EQ(status, 0) << out;
        // xmllint ends its output with a newline, which would otherwise break the comparison.
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        EXPECT_EQ(out, q.value) << q.xpath;
    }
}

} // namespace
