#pragma once
// Small helpers of the XML tests: a one-line dump of a tree, the error an action throws,
// whole-file reads and writes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "XmlLight/LhXMLNode.h"
#include "XmlLight/LhXmlDocument.h"
#include "XmlLight/XLhException.h"
#include "XmlLight/XmlText.h"
#include "tests/support/TempDir.h"
#include "tests/support/FileBytes.h"

// TAG[a=1,b=2](CHILD[],...)
inline std::string Dump(const TLhXMLNode& node)
{
    std::string out = node.Tag() + "[";
    for (std::size_t i = 0; i < node.Attributes().Count(); ++i) {
        if (i)
            out += ',';
        out += node.Attributes()[i].Name + "=" + node.Attributes()[i].Value;
    }
    out += "]";
    if (node.HasChildren()) {
        out += "(";
        for (std::size_t i = 0; i < node.ChildCount(); ++i) {
            if (i)
                out += ',';
            out += Dump(*node.GetChild(i));
        }
        out += ")";
    }
    return out;
}

// Reads a whole document from bytes.
inline void ReadDocument(TLhXmlDocument& doc, std::string bytes, bool plain = true)
{
    TTextStream stream(std::move(bytes));
    doc.ReadFromStream(stream, plain);
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// An XML error as a test compares it: its kind and its text.
struct XmlErr {
    int kind;
    std::string text;
    bool operator==(const XmlErr&) const = default;
};

inline void PrintTo(const XmlErr& error, std::ostream* out)
{
    *out << "kind " << error.kind << " \"" << error.text << '"';
}

// The XLhException that act throws; kind -1 when it throws none.
template <class Act>
XmlErr XmlError(Act&& act)
{
    try {
        act();
    } catch (const XLhException& e) {
        return {e.Kind(), e.what()};
    }
    return {-1, "nothing thrown"};
}
