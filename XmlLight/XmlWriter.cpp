// The writer of the light XML: one fixed layout, two spaces of indent per level, CR LF.

#include "XmlLight/LhXMLNode.h"
#include "XmlLight/XmlText.h"

void TLhXMLNode::WriteToStream(std::string& out, bool utf8, std::uint32_t mask)
{
    if (skipFlags_ & mask)
        return;
    if (!IsValidXmlName(tag_))
        throw XLhException(xkBadName, "XML. Wrong node name:" + tag_);
    out.append(2 * indentLevel_, ' ');
    out += '<';
    out += tag_;
    DoStoreAttributes();
    for (const auto& item : attributes_) {
        if (item.Flags & mask)
            continue;
        if (!IsValidXmlName(item.Name))
            throw XLhException(xkBadName, "XML.Bad attribute name:" + item.Name);
        out += ' ';
        out += item.Name;
        out += "=\"";
        XmlAppendValue(out, item.Value, utf8);
        out += '"';
    }
    if (!children_.empty()) {
        out += ">\r\n";
        for (auto& child : children_)
            child->WriteToStream(out, utf8, mask);
        out.append(2 * indentLevel_, ' ');
        out += "</";
        out += tag_;
        out += ">\r\n";
    } else {
        out += "/>\r\n";
    }
}
