// Documents from the writer, read by xmllint: well-formed, with the attribute values we wrote.

#include <gtest/gtest.h>

#include <cstdio>

#include "XmlLight/LhXMLNode.h"
#include "XmlLight/LangUnit.h"
#include "XmlTestUtil.h"
#include "tests/support/RunCommand.h"

namespace {

// The value of an attribute as xmllint reads it.
std::string PeerValue(const std::filesystem::path& file, const std::string& xpath)
{
    // Runs XMLLINT with an XPath string() expression; stderr is joined to the output so a failure
    // message shows in the test report.
    int status = 0;
    std::string out = RunCommand(std::string(XMLLINT) + " --xpath 'string(" + xpath + ")' '" +
                              file.string() + "' 2>&1",
                          status);
    EXPECT_EQ(status, 0) << out;
    // xmllint ends its output with a newline that is not part of the value.
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

void ExpectWellFormed(const std::filesystem::path& file)
{
    int status = 0;
    // --noout prints nothing for a well-formed file; on failure the file's bytes are shown as
    // well.
    const std::string out =
        RunCommand(std::string(XMLLINT) + " --noout '" + file.string() + "' 2>&1", status);
    EXPECT_EQ(status, 0) << out << FileBytes(file);
}

TEST(XmlPeer, WrittenValuesReadTheSameInAnIndependentParser)
{
    const std::vector<std::string> values{
        "",
        "say \"hi\" & <go> 'now'",
        "&amp; &#x41; &lt; ]]>",
        "Zażółć gęślą jaźń ŻÓŁĆ",
        "tab\there\r\nline",
        "  spaced  ",
        "€ ö 日本 🙂",
        "a=b/c?d>e",
    };
    TempDir dir;
    for (const bool utf8 : {true, false}) {
        // One file per writer mode, each checked by xmllint.
        const auto file = dir / (utf8 ? "utf8.xml" : "cp1250.xml");
        auto root = TLhXMLNode::Create(nullptr, "ROOT");
        root->SetAttribute("NAME", "Główny");
        for (const auto& v : values)
            root->CreateChild("GROUP", true)->CreateChild("ITEM", true)->SetAttribute("v", v);
        std::string bytes;
        WriteXmlDocument(*root, bytes, true, 0, utf8);
        WriteFileBytes(file, bytes);

        ExpectWellFormed(file);
        EXPECT_EQ(PeerValue(file, "/ROOT/@NAME"), "Główny");
        // GROUP positions in XPath count from 1, so value i is in GROUP i + 1.
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(PeerValue(file, "/ROOT/GROUP[" + std::to_string(i + 1) + "]/ITEM/@v"),
                      values[i])
                << utf8;
    }
}

TEST(XmlPeer, ADamagedUtf8FileIsSavedBackWellFormed)
{
    TempDir dir;
    const auto file = dir / "damaged.xml";
    TLhXmlDocument doc;
    // The text has a BOM, but its value holds the single byte \xB3, which is not UTF-8; the saved
    // file must still be well-formed and read as Miłosz.
    ReadDocument(doc, "\xEF\xBB\xBF<A v=\"Mi\xB3osz\"/>");
    doc.SaveToFile(file.string());
    ExpectWellFormed(file);
    EXPECT_EQ(PeerValue(file, "/A/@v"), "Miłosz");
}

TEST(XmlPeer, SavedTreesAreWellFormed)
{
    TempDir dir;
    const auto file = dir / "lang.xml";
    auto root = TLhXMLNode::Create<TXLangCfg>();
    root->AddGroup("G")->AddItem("K", "<\"&'>");
    root->SaveToFile(file.string());
    // The second save moves the first one to the backup lang.~xml, so both files can be checked.
    root->SaveToFile(file.string());
    ExpectWellFormed(file);
    ExpectWellFormed(dir / "lang.~xml");
    EXPECT_EQ(PeerValue(file, "/LANG_CFG/LANG_GROUP/LANG_ITEM/@TEXT"), "<\"&'>");
}

} // namespace
