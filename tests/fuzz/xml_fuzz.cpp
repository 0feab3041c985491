// Feeds bytes to the XML document reader; a plain tree that reads must read back from its
// own text form.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "XmlLight/LhXmlDocument.h"
#include "XmlLight/XmlText.h"
#include "startup/StartUp.h"

namespace {

std::string Write(TLhXMLNode& node)
{
    std::string out;
    WriteXmlDocument(node, out, true, 0, true);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = (StartUp(), true);
    (void)started;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Typed trees: any registered class may be made.
    try {
        TLhXmlDocument doc;
        TTextStream stream(bytes);
        doc.ReadFromStream(stream, false);
        if (doc.MainNode())
            Write(*doc.MainNode());
    } catch (const std::exception&) {
    }

    // Plain trees: the text form is a fixed point once a write has normalised it (a read
    // drops control characters at the ends of values, and keeps them after CDATA).
    std::string written;
    try {
        TLhXmlDocument doc;
        TTextStream stream(bytes);
        doc.ReadFromStream(stream, true);
        if (!doc.MainNode())
            return 0;
        written = Write(*doc.MainNode());
    } catch (const XLhException&) {
        return 0;
    }
    std::string rounds[2];
    for (auto& round : rounds) {
        TLhXmlDocument again;
        TTextStream stream(written);
        again.ReadFromStream(stream, true);  // must not throw
        round = written = Write(*again.MainNode());
    }
    if (rounds[0] != rounds[1]) {
        std::fprintf(stderr, "write-read-write differs:\n%s\n---\n%s\n", rounds[0].c_str(),
                     rounds[1].c_str());
        std::abort();
    }
    return 0;
}
