// The writer of the light XML: one fixed layout, two spaces of indent per level, CR LF.

#include "XmlLight/LhXMLNode.h"
#include "XmlLight/XmlScanner.h"
#include "XmlLight/XmlText.h"

namespace {

// Level 3 gives 6 spaces. Up to level 16, the spaces are copied from the fixed 32-space string;
// deeper levels are built with one append of 2·level spaces.
void AppendIndent(std::string& out, unsigned level)
{
    static constexpr std::string_view kSpaces = "                                ";
    if (2 * level <= kSpaces.size())
        out.append(kSpaces.data(), 2 * level);
    else
        out.append(2 * level, ' ');
}

} // namespace

void TLhXMLNode::WriteToStream(std::string& out, bool utf8, std::uint32_t mask)
{
    // A node whose skip flags share a bit with the mask is left out with its whole subtree.
    // Attributes are filtered by the same mask below.
    if (skipFlags_ & mask)
        return;
    // A bad name throws before this node writes anything, but what earlier nodes wrote stays in
    // out.
    if (!xml_scan::IsName(tag_))
        throw XLhException(xkBadName, "XML. Wrong node name:" + tag_);
    AppendIndent(out, indentLevel_);
    out += '<';
    out += tag_;
    DoStoreAttributes();
    for (const auto& item : attributes_) {
        if (item.Flags & mask)
            continue;
        if (!xml_scan::IsName(item.Name))
            throw XLhException(xkBadName, "XML.Bad attribute name:" + item.Name);
        out += ' ';
        out += item.Name;
        out += '=';
        out += '"';
        XmlAppendValue(out, item.Value, utf8);
        out += '"';
    }
    // Children are written at their own stored indent levels, and the closing tag uses this node's
    // level. A node without children becomes "/>".
    if (!children_.empty()) {
        out += ">\r\n";
        for (auto& child : children_)
            child->WriteToStream(out, utf8, mask);
        AppendIndent(out, indentLevel_);
        out += "</";
        out += tag_;
        out += ">\r\n";
    } else {
        out += "/>\r\n";
    }
}
