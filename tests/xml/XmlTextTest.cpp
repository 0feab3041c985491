/*
 * These tests check the XmlLight writer and its text helpers against fixed expected strings. The
 * writer tests build a small node tree and compare the exact bytes that WriteXmlDocument or
 * WriteToStream produce: the declaration, the two-space indent, CRLF line ends and the self-closed
 * empty elements. The table tests run XmlEscape, XmlDecode, XmlStrToBool, XmlFloatToStr and
 * SplitString on edge cases of each. Errors are checked through XmlError from XmlTestUtil as an
 * XmlErr with a code and a message.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "XmlLight/LhXMLNode.h"
#include "XmlLight/XmlText.h"
#include "XmlTestUtil.h"

namespace {

// The tree is ROOT with one attribute that needs escaping, then child A, then child B holding C
// with a tab in its value. GetChild(1) is therefore B.
std::unique_ptr<TLhXMLNode> SampleTree()
{
    auto root = TLhXMLNode::Create(nullptr, "ROOT");
    root->SetAttribute("NAME", "Główny");
    root->SetAttribute("v", "say \"hi\" & <go>");
    root->CreateChild("A", true)->SetAttribute("x", "1");
    root->CreateChild("B", true)->CreateChild("C", true)->SetAttribute("t", "a\tb");
    return root;
}

TEST(XmlWriter, WritesTheFixedLayoutInUtf8)
{
    auto root = SampleTree();
    std::string out;
    WriteXmlDocument(*root, out, true, 0, true);
    // Quote, ampersand, less-than and tab become hex references, while the greater-than sign and
    // non-ASCII letters stay literal in UTF-8 output.
    EXPECT_EQ(out,
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
              "<ROOT NAME=\"Główny\" v=\"say &#x22;hi&#x22; &#x26; &#x3C;go>\">\r\n"
              "  <A x=\"1\"/>\r\n"
              "  <B>\r\n"
              "    <C t=\"a&#x09;b\"/>\r\n"
              "  </B>\r\n"
              "</ROOT>\r\n");
}

TEST(XmlWriter, EightBitModeDeclaresAndWritesCodePage1250)
{
    auto node = TLhXMLNode::Create(nullptr, "P");
    node->SetAttribute("v", "Zażółć ö € 'x' 日 1,5");
    node->SetAttribute("w", "#1 'x'");  // short ASCII: references all the same
    std::string out;
    // With the last argument false, the declaration names windows-1250 and no leading bytes are
    // written. Letters the code page has become single bytes, and ö and the CJK character become
    // references.
    WriteXmlDocument(*node, out, true, 0, false);
    EXPECT_EQ(out, "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\r\n"
                   "<P v=\"Za\xBF\xF3\xB3\xE6 &#xF6; \x80 &#x27;x&#x27; &#x65E5; 1,5\" "
                   "w=\"&#x23;1 &#x27;x&#x27;\"/>\r\n");
}

TEST(XmlWriter, SkipFlagsMaskNodesAndAttributes)
{
    auto root = SampleTree();
    // B carries flag 4, and the mask 4|8 contains it, so B and all of its subtree drop out.
    // WriteToStream writes no declaration line.
    root->GetChild(1)->SetSkipFlags(4);
    std::string out;
    root->WriteToStream(out, true, 4 | 8);
    EXPECT_EQ(out, "<ROOT NAME=\"Główny\" v=\"say &#x22;hi&#x22; &#x26; &#x3C;go>\">\r\n"
                   "  <A x=\"1\"/>\r\n"
                   "</ROOT>\r\n");
    out.clear();
    // When the skipped node is itself the document, nothing at all is written, not even the
    // declaration.
    WriteXmlDocument(*root->GetChild(1), out, true, 4, true);
    EXPECT_EQ(out, "");
}

TEST(XmlWriter, RefusesNamesThatWouldBreakTheFile)
{
    auto node = TLhXMLNode::Create(nullptr, "A B");
    std::string out;
    // A name containing a space fails at write time with code 7. An empty name is refused as soon
    // as it is set.
    EXPECT_EQ(XmlError([&] { node->WriteToStream(out, true, 0); }),
              (XmlErr{7, "XML. Wrong node name:A B"}));
    EXPECT_THROW(TLhXMLNode::Create(nullptr, "A")->SetTagName(""), XLhException);
}

TEST(XmlEscape, Table)
{
    struct Case {
        std::string text;
        bool utf8;
        std::string expected;
    } cases[] = {
        {"say \"hi\" & <go>", true, "say &#x22;hi&#x22; &#x26; &#x3C;go>"},
        {std::string("a\0b", 3), true, "a&#x00;b"},
        {"Łódź 'x' > \r\n", true, "Łódź 'x' > &#x0D;&#x0A;"},
        {"Łódź 1,5 [a]\\_:;=!-./", false, "Łódź 1,5 [a]\\_:;=!-./"},
        {"a'b(c)", false, "a&#x27;b&#x28;c&#x29;"},
        {"ö€ˇ日À", false, "&#xF6;€ˇ&#x65E5;&#x3F;"},
    };
    // In UTF-8 mode the apostrophe, the greater-than sign and letters stay literal. In 8-bit mode
    // the apostrophe and parentheses become references as well.
    for (const auto& c : cases)
        EXPECT_EQ(XmlEscape(c.text, c.utf8), c.expected) << c.text;
}

// Bad references, meaning wrong digits, out-of-range code points, surrogates or a missing
// semicolon, are kept as written. An unclosed CDATA section loses its opening and its last three
// characters.
TEST(XmlDecode, Table)
{
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"a&#x3C;b", "a<b"},
        {"a&lt;b", "a<b"},
        {"&#x4G;", "&#x4G;"},
        {"&foo;", "&foo;"},
        {"&amp;lt;", "&lt;"},
        {"&quot;&apos;&gt;&#65;&#x42;", "\"'>AB"},
        {"&#x141;&#322;", "Łł"},
        {"&#x110000;&#xD800;&#99999999999;", "&#x110000;&#xD800;&#99999999999;"},
        {"&#;&#x;&#X41;", "&#;&#x;&#X41;"},
        {"a&lt", "a&lt"},
        {"<![CDATA[a&lt;]]>", "a&lt;"},
        {"<![cdata[x]]>", "x"},
        {"<![CDATA[x", ""},
        {"<![CDATA[ab\xC5\x82\xC5\x82\xC5\x82", "ab"},  // three characters go, not bytes
        {"\x01\t a b \r\n", " a b "},
        {"&#x09;x&#x0A;", "x"},
        // References are read from the end: one that fails alone may take in what the next
        // one produced.
        {"&#3&#x34;;", "\""},
        {"&am&#x70;;", "&"},
        {"&l&#x74;;x&#x26;&amp;", "<x&&"},
    };
    // The one-argument calls decode as UTF-8, as the pound sign at the end shows.
    for (const auto& c : cases)
        EXPECT_EQ(XmlDecode(c.text), c.expected) << c.text;
    // 8-bit files: a reference up to 0xFF is a code-page byte.
    EXPECT_EQ(XmlDecode("&#xA3;&#xB9;&#x141;", false), "ŁąŁ");
    EXPECT_EQ(XmlDecode("&#xA3;"), "£");
}

TEST(XmlStrToBool, Table)
{
    struct Case {
        std::string text;
        bool prefix;
        bool ok;
        bool value;
        int pair;
    } cases[] = {
        {"N", false, true, false, 6},    {"o", true, false, false, 0},
        {"t", true, true, true, 7},      {"TRUE", false, true, true, 0},
        {"fałsz", false, true, false, 1}, {"-1", false, true, true, 3},
        {"Tak", false, true, true, 5},   {"ta", true, true, true, 5},
        {"f", true, true, false, 3},     {"ta", false, false, false, 0},
        {"", true, false, false, 0},     {"x", true, false, false, 0},
    };
    for (const auto& c : cases) {
        // The outputs start opposite to the expected values, so a passing case proves the function
        // wrote them.
        bool value = !c.value;
        int pair = -1;
        // With the prefix flag set, a leading part such as "ta" is accepted. Without it, the same
        // text fails. An empty text fails either way.
        EXPECT_EQ(XmlStrToBool(c.text, value, pair, c.prefix), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(pair, c.pair) << c.text;
        }
    }
    EXPECT_EQ(XmlBoolToStr(true), "1");
    EXPECT_EQ(XmlBoolToStr(false), "0");
}

TEST(XmlFloatToStr, UsesAPointAndFifteenDigits)
{
    struct Case {
        double value;
        std::string expected;
    } cases[] = {
        {1.5, "1.5"}, {100, "100"}, {-0.25, "-0.25"}, {1.0 / 3, "0.333333333333333"},
        {1e20, "1E20"},
    };
    // The output keeps at most 15 significant digits, with a point as the separator, no trailing
    // zeros and an uppercase E for large exponents.
    for (const auto& c : cases)
        EXPECT_EQ(XmlFloatToStr(c.value), c.expected);
}

TEST(SplitString, Table)
{
    struct Case {
        std::string text;
        char delimiter;
        std::vector<std::string> expected;
    } cases[] = {
        {"ROOT\\CFG\\\\X\\", '\\', {"ROOT", "CFG", "X"}},
        {"a|\"b|c\"|d", '|', {"a", "\"b|c\"", "d"}},
        {"a\r\nb c", '|', {"a", "b c"}},
        {"", '|', {}},
    };
    for (const auto& c : cases) {
        // The list starts out non-empty, so each expected result also proves that old entries are
        // cleared. Empty fields are dropped, quotes keep a delimiter inside a field, and line
        // breaks split the text as well.
        std::vector<std::string> list{"old"};
        SplitString(c.text, list, c.delimiter);
        EXPECT_EQ(list, c.expected) << c.text;
    }
}

} // namespace
