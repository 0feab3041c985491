/*
 * Gives XML nodes a name and language handling. TXObject keeps its name in name_, hasName_ and a
 * hash, and keeps these in step with the NAME attribute both ways: AttributeChanged copies NAME
 * in, and StoreAttributes writes it out. The tree walks CheckTree, SelectLanguage and
 * ApplyTagNames descend only through TXObject children, and CheckTree throws on any other child.
 * SelectLanguageText filters a text with '&' language escapes, one UTF-8 character at a time.
 */
#include "XmlLight/ObjectXUnit.h"

#include <stdexcept>

#include "XmlLight/FastStrings.h"
#include "platform/Utf8.h"

TXObject::TXObject(TLhXMLNode* parent, std::string_view tag, TXmlMessageHandler handler)
    : TLhXMLNode(parent, tag, std::move(handler))
{
}

void TXObject::StoreAttributes()
{
    TLhXMLNode::StoreAttributes();
    // An unnamed object removes any NAME left in the attribute list, so a saved file matches the
    // object.
    if (hasName_)
        SetAttribute("NAME", name_);
    else
        DeleteAttribute("NAME");
}

void TXObject::AttributeChanged(const std::string& name, const std::string& value)
{
    TLhXMLNode::AttributeChanged(name, value);
    // Reading or setting NAME updates name_ and its hash, so lookups see the new name.
    if (name == "NAME")
        SetObjName(value);
}

void TXObject::SaveToFile(const std::string& fileName, std::string_view subPath)
{
    // Tags are set to the class tags before the base class stores and writes the tree.
    ApplyTagNames();
    TLhXMLNode::SaveToFile(fileName, subPath);
}

std::string TXObject::GetLanguage() const { return GetAttribute("LANGUAGE"); }

void TXObject::SetObjName(std::string_view name)
{
    name_.assign(name);
    // An empty name counts as no name, and GetObjName then yields the class tag; the hash is
    // computed either way.
    hasName_ = !name_.empty();
    nameHash_ = XmlNameHash(name_);
}

std::string TXObject::GetObjName() const
{
    return hasName_ ? name_ : std::string(GetTagName());
}

TXObject* TXObject::ChildAsXObject(std::size_t index) const
{
    TLhXMLNode* child = GetChild(index);
    auto* object = dynamic_cast<TXObject*>(child);
    if (!object)
        throw std::runtime_error("To nie jest TXOBject :" + child->Tag());
    return object;
}

bool TXObject::CheckTree()
{
    bool ok = true;
    for (std::size_t i = 0; i < ChildCount(); ++i) {
        TXObject* child = ChildAsXObject(i);
        // After the first fault, the remaining children are still checked for their parent, but
        // they are no longer descended into.
        if (child->GetParent() != this) {
            DoMessage("Niepoprawna wartość pola OWNER \\n");
            ok = false;
        }
        if (ok)
            ok = child->CheckTree();
    }
    return ok;
}

void TXObject::SelectLanguage(std::string_view language)
{
    for (std::size_t i = 0; i < ChildCount(); ++i)
        if (auto* child = dynamic_cast<TXObject*>(GetChild(i)))
            child->SelectLanguage(language);
}

TXObject* TXObject::FindObjectByTag(std::string_view tag, std::string_view name) const
{
    // The hash is computed once and compared first, as a cheap filter before the two text
    // comparisons.
    const std::uint16_t hash = XmlNameHash(name);
    for (std::size_t i = 0; i < ChildCount(); ++i) {
        auto* child = dynamic_cast<TXObject*>(GetChild(i));
        if (child && child->nameHash_ == hash && XmlSameText(child->name_, name) &&
            XmlSameText(child->GetTagName(), tag))
            return child;
    }
    return nullptr;
}

void TXObject::ApplyTagNames()
{
    // GetTagName is virtual, so each class writes its own class tag as the element's tag. Children
    // that are not TXObject, and everything below them, keep their tags.
    SetTagName(GetTagName());
    for (std::size_t i = 0; i < ChildCount(); ++i)
        if (auto* child = dynamic_cast<TXObject*>(GetChild(i)))
            child->ApplyTagNames();
}

std::string SelectLanguageText(std::string_view language, std::string_view keptChars,
                               std::string_view text)
{
    std::u32string code;
    {
        std::size_t pos = 0;
        char32_t c = 0;
        // Only the first two code points of the language are used. With fewer, an escape's letters
        // cannot match, and its stretch is dropped.
        while (code.size() < 2 && platform::Utf8Next(language, pos, c))
            code.push_back(c);
    }
    // keptChars is decoded again for every character of the text.
    auto isKept = [&](char32_t c) {
        std::size_t pos = 0;
        char32_t k = 0;
        while (platform::Utf8Next(keptChars, pos, k))
            if (k == c)
                return true;
        return false;
    };

    std::string out;
    out.reserve(text.size());
    bool output = true;
    int pending = 0;  // '&' seen: 1 before the first letter, 2 before the second
    std::size_t pos = 0;
    std::size_t start = 0;
    char32_t c = 0;
    // With language "PL", the text "&PLdzien&ENday" gives "dzien". The '&' sets pending to 1, 'P'
    // matches code[0] and 'L' matches code[1], so "dzien" is copied. Then 'E' fails, and output
    // stays off through "day".
    while (platform::Utf8Next(text, pos, c)) {
        // bytes is the character's original UTF-8 sequence, which is copied unchanged.
        const std::string_view bytes = text.substr(start, pos - start);
        start = pos;
        if (isKept(c)) {
            out += bytes;
            output = true;
            pending = 0;
        } else if (c == '&') {
            if (pending == 1) {
                if (output)
                    out += '&';
                pending = 0;
            } else {
                pending = 1;  // also after "&X": a new escape
            }
        } else if (pending == 0) {
            if (output)
                out += bytes;
        } else if (pending == 1) {
            if (c == '!') {
                output = true;
                pending = 0;
            } else {
                output = code.size() >= 1 && c == code[0];
                pending = 2;
            }
        } else {
            // Both letters must match, so the result for the first letter is carried into this
            // one.
            output = output && code.size() >= 2 && c == code[1];
            pending = 0;
        }
    }
    return out;
}
