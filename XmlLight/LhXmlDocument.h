#pragma once
// An XML document: the declaration's attributes and one main node, loaded from and saved to
// a file.

#include <memory>
#include <string>
#include <string_view>

#include "XmlLight/LhXMLNode.h"

class TTextStream;

class TLhXmlDocument {
public:
    explicit TLhXmlDocument(TXmlMessageHandler handler = {});
    virtual ~TLhXmlDocument() = default;
    TLhXmlDocument(const TLhXmlDocument&) = delete;
    TLhXmlDocument& operator=(const TLhXmlDocument&) = delete;

    // A node of the class registered for the tag, with the document's handler.
    virtual std::unique_ptr<TLhXMLNode> CreateNode(std::string_view tag);
    // Throws kind 3 without a file name; writes nothing without a main node.
    virtual void SaveToFile(const std::string& fileName = {});

    // Empties the declaration attributes and frees the main node.
    void Clear();
    TLhXMLNode* MainNode() const { return main_.get(); }
    // The main node, made when there is none; kind 5 when it has another tag.
    TLhXMLNode* GetMainNode(std::string_view tag, bool plain);
    const TAttribList& Declaration() const { return declaration_; }
    const std::string& FileName() const { return fileName_; }

    // Kind 3 without a file name, kind 10 for a missing file. A failed load leaves the
    // document as it was.
    void LoadFromFile(const std::string& fileName, bool plain);
    // Reads a whole document from the stream's start, replacing this one's content on success.
    // A text that ends inside an element or a tag, or holds no main node, is kind 11.
    void ReadFromStream(TTextStream& stream, bool plain);
    // The node at a "\"-separated path of tags, made where missing; the first element must be
    // the main node's tag (kind 7).
    TLhXMLNode* FindOrCreatePath(std::string_view path, bool plain);

private:
    TXmlMessageHandler handler_;
    std::unique_ptr<TLhXMLNode> main_;
    std::string fileName_;
    TAttribList declaration_;
};

// "settings.xml" -> "settings.~xml"; a name without extension gets "~" appended.
std::string XmlBackupName(const std::string& fileName);

// Writes the bytes to a temporary file, then keeps the old file under the backup name and
// moves the new one into place; an old file cut short (one the reader refuses for ending too
// early) is replaced without taking the place of an existing backup. Throws
// std::runtime_error with the reason on failure, leaving the target as it was.
void SaveXmlWithBackup(const std::string& fileName, std::string_view bytes);
