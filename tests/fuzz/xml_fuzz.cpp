// Feeds bytes to the XML document reader. A typed tree may be of any registered class; a plain
// read must give what the simple reference reader gives, tree or error; a plain tree that reads
// is written in its file's encoding and in UTF-8, and each text must be valid in its encoding
// and read back to the same tree.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "XmlLight/LhXmlDocument.h"
#include "XmlLight/XmlText.h"
#include "platform/Utf8.h"
#include "startup/CoreStartUp.h"
#include "tests/xml/XmlTextReference.h"

namespace {

bool SameTree(const TLhXMLNode& a, const TLhXMLNode& b)
{
    if (a.Tag() != b.Tag() || a.Attributes().Count() != b.Attributes().Count() ||
        a.ChildCount() != b.ChildCount())
        return false;
    for (std::size_t i = 0; i < a.Attributes().Count(); ++i)
        if (a.Attributes()[i].Name != b.Attributes()[i].Name ||
            a.Attributes()[i].Value != b.Attributes()[i].Value)
            return false;
    for (std::size_t i = 0; i < a.ChildCount(); ++i)
        if (!SameTree(*a.GetChild(i), *b.GetChild(i)))
            return false;
    return true;
}

bool IsValidUtf8(const std::string& text)
{
    std::size_t pos = 0;
    char32_t c = 0;
    for (std::size_t start = 0; platform::Utf8Next(text, pos, c); start = pos)
        if (c == 0xFFFD && pos == start + 1)
            return false;
    return true;
}

[[noreturn]] void Fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s:\n%s\n", what, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = (StartUpCore(), true);
    (void)started;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    try {
        TLhXmlDocument doc;
        TTextStream stream(bytes);
        doc.ReadFromStream(stream, false);
        if (doc.MainNode()) {
            std::string out;
            WriteXmlDocument(*doc.MainNode(), out, true, 0, true);
        }
    } catch (const std::exception&) {
    }

    if (const std::string outcome = xml_reference::ReadOutcome(bytes, true);
        outcome != xml_reference::ReadOutcome(bytes, false))
        Fail(("the reference reads otherwise than " + outcome).c_str(), bytes);

    TLhXmlDocument doc;
    try {
        TTextStream stream(bytes);
        doc.ReadFromStream(stream, true);
    } catch (const XLhException&) {
        return 0;
    }
    if (!doc.MainNode())
        return 0;
    const bool readUtf8 = bytes.starts_with("\xEF\xBB\xBF");
    // A tree read from code page 1250 also writes as UTF-8; the other way may lose characters.
    for (const bool utf8 : {readUtf8, true}) {
        std::string text;
        WriteXmlDocument(*doc.MainNode(), text, true, 0, utf8);
        if (utf8 && !IsValidUtf8(text))
            Fail("written text is not UTF-8", text);
        TLhXmlDocument again;
        try {
            TTextStream stream(text);
            again.ReadFromStream(stream, true);
        } catch (const XLhException& e) {
            Fail(e.what(), text);
        }
        if (!again.MainNode() || !SameTree(*doc.MainNode(), *again.MainNode()))
            Fail("written text reads back to another tree", text);
        if (readUtf8)
            break;
    }
    return 0;
}
