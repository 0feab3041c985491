#pragma once
// Small helpers of the XML tests: a one-line dump of a tree, whole-file reads and writes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "XmlLight/LhXMLNode.h"
#include "XmlLight/LhXmlDocument.h"
#include "XmlLight/XmlText.h"
#include "tests/support/TempDir.h"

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

inline std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
