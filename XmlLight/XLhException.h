#pragma once
// The one exception of the XML layer: a text and a kind number.

#include <stdexcept>
#include <string>

enum XLhKind : int {
    xkUnknownAttribute = 1,  // GetAttribute of a missing attribute
    xkClosingWrongNode = 2,  // reader: end tag of another element
    xkNoFileName = 3,        // document without a file name
    xkSectionNotOpen = 4,    // document reader: text outside any element
    xkDuplicatedMain = 5,    // a second main node
    xkDeclaration = 6,       // declaration closed without '?'
    xkBadName = 7,           // invalid tag, attribute name or path
    xkTooDeep = 8,           // elements nested beyond the reader's limit
    xkCopyIntoSelf = 9,      // a tree copied into its own subtree
    xkFileNotExist = 10,     // missing file
    xkUnexpectedEnd = 11,    // reader: the text ends inside an element or a tag, or holds none
};

class XLhException : public std::runtime_error {
public:
    XLhException(int kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
    int Kind() const noexcept { return kind_; }

private:
    int kind_;
};
