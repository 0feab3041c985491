// Feeds bytes to the settings framework's readers: a settings tree, the date-time text and the
// value-type engines' text and raw conversions.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

#include "XmlLight/LhXmlDocument.h"
#include "XmlLight/XmlText.h"
#include "settings/MuBuilderTypesUnit.h"
#include "settings/SettingsTools.h"
#include "settings/XCfgTools.h"
#include "settings/mubase.h"
#include "startup/StartUp.h"

namespace {

void Fail(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s: [%s]\n", what, text.c_str());
    std::abort();
}

std::string Write(TLhXMLNode& node)
{
    std::string out;
    WriteXmlDocument(node, out, true, 0, true);
    return out;
}

// Every item's handler checks and shows its value; conversions of text the handler refuses
// throw std::invalid_argument or std::runtime_error.
void Visit(TLhXMLNode& node)
{
    if (auto* item = dynamic_cast<TSettItem*>(&node)) {
        try {
            std::string text, message;
            item->Handler().ValidateCurrent(text, message);
            item->Handler().GetShownText();
            item->Handler().GetAsFloat();
        } catch (const std::invalid_argument&) {
        } catch (const std::runtime_error&) {
        }
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        Visit(*node.GetChild(i));
}

bool AnyChildModified(const TLhXMLNode& group)
{
    for (std::size_t i = 0; i < group.ChildCount(); ++i)
        if (const auto* child = dynamic_cast<const TSttObject*>(group.GetChild(i)); child && child->Modified)
            return true;
    return false;
}

// Changes values and removes children: a group's flag follows the children it holds whenever
// one of them changes or a modified one leaves.
void Edit(TLhXMLNode& node, unsigned seed)
{
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        Edit(*node.GetChild(i), seed);
    auto* group = dynamic_cast<TSettGroup*>(&node);
    if (!group)
        return;
    for (std::size_t i = 0; i < group->ChildCount(); ++i) {
        if (auto* item = dynamic_cast<TSettItem*>(group->GetChild(i))) {
            item->SetValue((i + seed) % 3 != 0 ? item->Original() + "x" : item->Original());
            if (static_cast<bool>(group->Modified) != AnyChildModified(*group))
                Fail("group flag after a change", group->GetPath());
        }
    }
    for (std::size_t i = group->ChildCount(); i-- > 0;) {
        if ((i + seed) % 2 != 0)
            continue;
        auto* child = dynamic_cast<TSttObject*>(group->GetChild(i));
        const bool modified = child && child->Modified;
        delete group->GetChild(i);
        if (modified && static_cast<bool>(group->Modified) != AnyChildModified(*group))
            Fail("group flag after a removal", group->GetPath());
    }
}

// A typed tree that reads writes a text that reads back to the same text.
void Tree(const std::string& bytes)
{
    std::string written;
    try {
        TLhXmlDocument doc;
        TTextStream stream(bytes);
        doc.ReadFromStream(stream, false);
        if (!doc.MainNode())
            return;
        Visit(*doc.MainNode());
        Edit(*doc.MainNode(), static_cast<unsigned>(bytes.size()));
        written = Write(*doc.MainNode());
    } catch (const XLhException&) {
        return;
    }
    std::string rounds[2];
    for (auto& round : rounds) {
        TLhXmlDocument again;
        TTextStream stream(written);
        again.ReadFromStream(stream, false);  // must not throw
        round = written = Write(*again.MainNode());
    }
    if (rounds[0] != rounds[1])
        Fail("write-read-write differs", rounds[0] + "\n---\n" + rounds[1]);
}

// A parsed date-time formats to a text that parses again.
void DateTime(const std::string& text)
{
    for (std::uint16_t revision : {0, 2007}) {
        platform::TDateTime value = 0;
        std::string error;
        if (!TryCmtrStrToDateTime(text, revision, value, error))
            continue;
        const std::string written = CmtrDateTimeToStr(revision, value);
        if (!TryCmtrStrToDateTime(written, 2007, value, error))
            Fail("formatted date-time does not parse", written);
    }
}

// Text kinds never throw; raw conversions throw only runtime errors, leaving short spans alone.
void Engines(const std::string& text, std::span<const std::uint8_t> bytes)
{
    for (const TMubEngineClassItem& item : MubEngines().Items()) {
        auto engine = item.Create();
        TMubDescriptor desc;
        desc.ByteOrder = bytes.empty() ? 0 : bytes[0] & 1;
        TMubValue value;
        std::string error;
        engine->StdTextToValue(desc, text, {}, value, error);
        engine->BoolTextToValue(desc, text, text, value, error);
        engine->SelectTextToValue(desc, text, text, value, error);
        try {
            std::string shown;
            engine->SelectValueToText(value, text, shown);
            engine->StdValueToText(desc, value, text, shown);
            std::uint8_t raw[4] = {};
            engine->ValueToRaw(desc, raw, value);
            engine->RawToValue(desc, bytes, value);
            engine->ValueToRaw(desc, raw, value);
        } catch (const std::runtime_error&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = (StartUp(), true);
    (void)started;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Tree(text);
    DateTime(text);
    Engines(text, std::span<const std::uint8_t>(data, size));
    return 0;
}
