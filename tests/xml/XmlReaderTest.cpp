/*
 * Table-driven tests of the plain document reader: accepted texts and the trees they give, the
 * kept declaration, error kinds with their texts and positions, truncated texts, the nesting limit
 * and the restore after a look-ahead. Positions in messages are 1-based, with Line counting LFs
 * and Char the column after the last byte read.
 */
#include <gtest/gtest.h>

#include "XmlTestUtil.h"

namespace {

std::string ReadDump(const std::string& bytes)
{
    TLhXmlDocument doc;
    ReadDocument(doc, bytes);
    return doc.MainNode() ? Dump(*doc.MainNode()) : "<none>";
}

// Points of the table: a name directly before '>' is not an attribute, but one followed by a space
// is an empty one. A repeated name in another case replaces the value and keeps the first
// spelling. The '/' in x=1/ follows text, so A stays open and B becomes its child. A quoted value
// keeps its LF.
TEST(XmlReader, Table)
{
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"<A x=\"1\"/>", "A[x=1]"},
        {"<A/>", "A[]"},
        {"<A x = \"1\"></A>", "A[x=1]"},
        {"<A x ></A>", "A[x=]"},
        {"<A x></A>", "A[]"},
        {"<A flag b=\"2\"></A>", "A[flag=,b=2]"},
        {"<A x=1/><B/></A>", "A[x=1](B[])"},
        {"<A x=\"1\" X=\"2\"/>", "A[x=2]"},
        {"<A>\r\n  <B y=\"&lt;&#x141;\"/>\r\n  <C></C>\r\n</A>\r\n", "A[](B[y=<Ł],C[])"},
        {"<A v=\"a\nb > c\"/>", "A[v=a\nb > c]"},
        {"<A v=\"\"/>", "A[v=]"},
        // Without a byte-order mark the file is code page 1250, whatever it declares.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><A v=\"\xA3\xF3\x64\x9F &#xA3;\"/>",
         "A[v=Łódź Ł]"},
        {"\xEF\xBB\xBF<A v=\"Łódź &#x141; &#xA3;\"/>", "A[v=Łódź Ł £]"},
        // A value that is not UTF-8 in a UTF-8 file reads, as a whole, as code page 1250.
        {"\xEF\xBB\xBF<A v=\"Mi\xB3osz &#xB3;\" w=\"ł\"/>", "A[v=Miłosz ł,w=ł]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadDump(c.text), c.expected) << c.text;
}

TEST(XmlReader, KeepsTheDeclarationAttributes)
{
    TLhXmlDocument doc;
    // A new document has three declaration items; a read replaces them with the two it found.
    EXPECT_EQ(doc.Declaration().Count(), 3u);
    ReadDocument(doc, "<?xml version=\"1.1\" standalone=\"no\" ?>\r\n<A/>");
    ASSERT_EQ(doc.Declaration().Count(), 2u);
    EXPECT_EQ(doc.Declaration()[0].Value, "1.1");
    EXPECT_EQ(doc.Declaration()[1].Value, "no");
}

TEST(XmlReader, ErrorKindsAndTexts)
{
    struct Case {
        std::string text;
        int kind;
        std::string message;
    } cases[] = {
        {"<A></B>", 2, "XML. Clossing wrong node: A\\B. Line=1 Char=8"},
        {"<A>\r\n  <B>\r\n  </C>\r\n</A>", 2, "XML. Clossing wrong node: A\\B\\C. Line=3 Char=7"},
        {"word <A/>", 4, "Xml. Section is not open. Line=1 Char=6"},
        {"</A>", 4, "Xml. Section is not open. Line=1 Char=5"},
        {"<A/>\n<B/>", 5, "Xml Error. Duplicated main node. Line=2 Char=5"},
        {"<A></A><B/>", 5, "Xml Error. Duplicated main node. Line=1 Char=12"},
        {"<?xml version=\"1.0\">", 6, "Xml Error. Clossing Xml attributes without \"?\"."},
        {"<A 1x-=\"2\"/>", 7, "XML.Bad attribute name:1x-"},
        {"<A =\"2\"/>", 7, "XML.Bad attribute name:"},
        {"<A><B-C/></A>", 7, "XML. Wrong node name:B-C"},
    };
    // Char is one past the last byte read, e.g. Char=8 after the seven bytes of <A></B>.
    for (const auto& c : cases) {
        TLhXmlDocument doc;
        try {
            ReadDocument(doc, c.text);
            ADD_FAILURE() << c.text;
        } catch (const XLhException& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.text;
            EXPECT_EQ(e.what(), c.message) << c.text;
        }
    }
}

// A text cut short is refused, so that a save after the load cannot replace the whole file
// with what was read of it.
TEST(XmlReader, ATextThatEndsTooEarlyIsAnErrorWithItsPosition)
{
    const std::string inNode = "Xml. Unexpected end of file in node: ";
    const std::string inTag = "Xml. Unexpected end of file in a tag. ";
    const std::string noMain = "Xml. Unexpected end of file before the main node. ";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", noMain + "Line=1 Char=1"},
        {"  \r\n", noMain + "Line=2 Char=1"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n", noMain + "Line=2 Char=1"},
        // inside an element
        {"<ROOT>\r\n  <GROUP NAME=\"A\"/>\r\n", inNode + "ROOT. Line=3 Char=1"},
        {"<A><B>", inNode + "A\\B. Line=1 Char=7"},
        {"<A><B/>", inNode + "A. Line=1 Char=8"},
        {"<A x=1/><B/>", inNode + "A. Line=1 Char=13"},
        {"<A><B/><", inNode + "A. Line=1 Char=9"},
        // inside a start tag or a value
        {"<A x=\"abc", inNode + "A. Line=1 Char=10"},
        {"<A x=\"a\nbc\"", inNode + "A. Line=1 Char=12"},
        {"<A x", inNode + "A. Line=1 Char=5"},
        {"<A><B x=\"1\"", inNode + "A\\B. Line=1 Char=12"},
        // inside an end tag, after the main node, in the declaration
        {"<A></A", inTag + "Line=1 Char=7"},
        {"<A></A \r\n", inTag + "Line=2 Char=1"},
        {"<A/", inTag + "Line=1 Char=4"},
        {"<A/>\r\n<", inTag + "Line=2 Char=2"},
        {"<", inTag + "Line=1 Char=2"},
        {"<?xml version=\"1.0\"", inTag + "Line=1 Char=20"},
    };
    for (const auto& c : cases) {
        TLhXmlDocument doc;
        // The plain and the non-plain read both give kind 11 with the same text and position.
        EXPECT_EQ(XmlError([&] { ReadDocument(doc, c.text); }), (XmlErr{11, c.message})) << c.text;
        EXPECT_EQ(XmlError([&] { ReadDocument(doc, c.text, false); }), (XmlErr{11, c.message}))
            << c.text;
    }
}

TEST(XmlReader, LimitsNestingInsteadOfOverflowingTheStack)
{
    std::string deep;
    // kXmlMaxDepth nested A elements, the main node counted, is the most that reads.
    for (unsigned i = 0; i < kXmlMaxDepth; ++i)
        deep += "<A>";
    std::string closed = deep;
    for (unsigned i = 0; i < kXmlMaxDepth; ++i)
        closed += "</A>";
    TLhXmlDocument doc;
    ReadDocument(doc, closed);
    unsigned depth = 0;
    for (TLhXMLNode* node = doc.MainNode(); node; node = node->HasChildren() ? node->GetChild(0) : nullptr)
        ++depth;
    EXPECT_EQ(depth, kXmlMaxDepth);

    // One more level on a new line fails with kind 8 as the reader takes the extra <A>, at Line=2
    // Char=4.
    deep += "\n<A>";
    EXPECT_EQ(XmlError([&] { ReadDocument(doc, deep); }),
              (XmlErr{8, "Xml. Nodes nested too deep. Line=2 Char=4"}));
}

TEST(XmlReader, BackTrackingRestoresTheCounters)
{
    // "x" is followed by white space, so the reader looks ahead and returns.
    TLhXmlDocument doc;
    // The second LF is read by the look-ahead and again after it, but counts once; without
    // restoring Line, the message would say Line=4.
    EXPECT_EQ(XmlError([&] { ReadDocument(doc, "<A x\n\n></B>"); }).text,
              "XML. Clossing wrong node: A\\B. Line=3 Char=6");
}

} // namespace
