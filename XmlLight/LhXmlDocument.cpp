/*
 * Loads an XML text into a declaration attribute list and one main node, and writes a node tree
 * back to a file with a backup. TLhXmlDocument scans the top-level tokens itself and hands the
 * main element's content to that node's own reader, building into locals so that a failed read
 * changes nothing. Saving goes from the document to its main node's SaveToFile, which serialises
 * the tree and passes the bytes to SaveXmlWithBackup. Saving a node under a sub-path first loads
 * the existing file into a temporary document and grafts the node into it. Errors are XLhException
 * with a kind number, or std::runtime_error for file input and output.
 */
#include "XmlLight/LhXmlDocument.h"

#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "XmlLight/NodeClassRegistry.h"
#include "XmlLight/XmlText.h"
#include "platform/Stream.h"

namespace {

[[noreturn]] void Raise(int kind, std::string_view text, const TTextStream& stream)
{
    // The stream counts Line and Char from zero; adding one makes messages count from 1, so a
    // fault on the very first character reports Line=1 Char=1.
    throw XLhException(kind, fmt::format("{} Line={} Char={}", text, stream.Line + 1,
                                         stream.Char + 1));
}

void ResetDeclaration(TAttribList& declaration)
{
    // Only the constructor uses these defaults. Clear empties the list, and a read replaces it
    // with exactly what the file's declaration held, possibly nothing.
    declaration.Clear();
    declaration.Append("version", "1.0");
    declaration.Append("encoding", "UTF-8");
    declaration.Append("standalone", "yes");
}

} // namespace

TLhXmlDocument::TLhXmlDocument(TXmlMessageHandler handler) : handler_(std::move(handler))
{
    ResetDeclaration(declaration_);
}

std::unique_ptr<TLhXMLNode> TLhXmlDocument::CreateNode(std::string_view tag)
{
    // A null parent makes the node a root. The registry picks the class from the tag and falls
    // back to a plain TLhXMLNode.
    return CreateRegisteredNode(nullptr, tag, handler_);
}

void TLhXmlDocument::Clear()
{
    declaration_.Clear();
    main_.reset();
}

TLhXMLNode* TLhXmlDocument::GetMainNode(std::string_view tag, bool plain)
{
    // An existing main node is returned only for the same tag, compared exactly; plain is then
    // ignored, and the node keeps the class it was created with.
    if (main_) {
        if (main_->Tag() != tag)
            throw XLhException(xkDuplicatedMain, "Xml Error. Main node already exists.");
        return main_.get();
    }
    // plain bypasses the registry and always gives a base TLhXMLNode.
    main_ = plain ? TLhXMLNode::Create<TLhXMLNode>(nullptr, tag, handler_) : CreateNode(tag);
    return main_.get();
}

void TLhXmlDocument::ReadFromStream(TTextStream& stream, bool plain)
{
    // The read builds into these locals and assigns the members only after every check has passed,
    // so any exception leaves main_ and declaration_ as they were.
    std::unique_ptr<TLhXMLNode> main;
    TAttribList declaration;

    const std::string_view data = stream.Data();
    // A UTF-8 byte order mark is skipped, and its presence is passed down to value decoding and to
    // the main node's reader.
    const bool utf8 = data.substr(0, 3) == "\xEF\xBB\xBF";
    stream.SetPosition(utf8 ? 3 : 0);
    // Line and Char restart, so positions in error messages count from the start of the text.
    stream.Line = 0;
    stream.Char = 0;
    stream.InTag = false;

    bool inDeclaration = false;
    while (!stream.AtEnd()) {
        std::string_view token;
        std::uint8_t flags = 0;
        ScanToken(stream, token, flags);
        // Nothing, or a lone '<' at the end of the file (which the check below refuses).
        if (token.empty() && ((flags & ~tfEnd) == 0 || flags == (tfOpen | tfEnd)))
            continue;
        // Outside the declaration every token must begin an element. An end tag ('</') at top
        // level is refused in either state.
        if ((!inDeclaration && !(flags & tfOpen)) || (flags & tfOpen && flags & tfSlash))
            Raise(xkSectionNotOpen, "Xml. Section is not open.", stream);

        if ((flags & tfOpen) && !(flags & tfQuestion)) {
            if (main)
                Raise(xkDuplicatedMain, "Xml Error. Duplicated main node.", stream);
            if (!IsValidXmlName(token))
                throw XLhException(xkBadName, "XML. Wrong node name:" + std::string(token));
            main = plain ? TLhXMLNode::Create<TLhXMLNode>(nullptr, token, handler_)
                         : CreateNode(token);
            main->Clear(true);
            // A self-closing main element ('/>') has no content, so the node's reader is not
            // called.
            if (!(flags & tfSlashAfter))
                main->ReadFromStream(stream, utf8, plain);
            continue;
        }
        if ((flags & tfOpen) && (flags & tfQuestion))
            inDeclaration = true;
        if (inDeclaration) {
            if (flags & tfEquals) {
                std::string_view value;
                std::uint8_t valueFlags = 0;
                // The token after a name with '=' is its value. Its flags are merged in, so a '?>'
                // right after the value closes the declaration in this same pass.
                ScanToken(stream, value, valueFlags);
                declaration.Put(token, XmlDecodeValue(value, utf8));
                flags |= valueFlags;
            }
            if (flags & tfClose) {
                // The declaration must end with '?>'; a plain '>' is kind 6.
                if (!(flags & tfQuestion))
                    throw XLhException(xkDeclaration,
                                       "Xml Error. Clossing Xml attributes without \"?\".");
                inDeclaration = false;
            }
        }
    }
    // A text cut short is no document: what it lacks would be lost by the next save.
    if (stream.InTag)
        Raise(xkUnexpectedEnd, "Xml. Unexpected end of file in a tag.", stream);
    if (!main)
        Raise(xkUnexpectedEnd, "Xml. Unexpected end of file before the main node.", stream);
    main_ = std::move(main);
    declaration_ = std::move(declaration);
}

void TLhXmlDocument::LoadFromFile(const std::string& fileName, bool plain)
{
    // An empty argument falls back to the name of the last successful load or save. The stored
    // name changes only after the read has succeeded.
    const std::string name = fileName.empty() ? fileName_ : fileName;
    if (name.empty())
        throw XLhException(xkNoFileName, "NO File Name");
    std::error_code ec;
    // The error_code overload does not throw. A path that is missing, unreachable or not a regular
    // file, such as a directory, gives kind 10.
    if (!std::filesystem::is_regular_file(name, ec))
        throw XLhException(xkFileNotExist, "File \"" + name + "\" not exist");
    std::string bytes;
    std::string error;
    if (!platform::ReadWholeFile(name, bytes, &error))
        throw std::runtime_error(error);
    TTextStream stream(std::move(bytes));
    ReadFromStream(stream, plain);
    fileName_ = name;
}

void TLhXmlDocument::SaveToFile(const std::string& fileName)
{
    // A given name is stored even when there is no main node to write, so a later call without a
    // name uses it.
    if (!fileName.empty())
        fileName_ = fileName;
    if (fileName_.empty())
        throw XLhException(xkNoFileName, "NO File Name");
    if (main_)
        main_->SaveToFile(fileName_, {});
}

TLhXMLNode* TLhXmlDocument::FindOrCreatePath(std::string_view path, bool plain)
{
    std::vector<std::string> parts;
    // Tags are separated by backslashes: Main\A\B walks Main, then A under it, then B under A.
    SplitString(path, parts, '\\');
    if (!main_)
        GetMainNode(parts.empty() ? std::string_view() : std::string_view(parts[0]), plain);
    TLhXMLNode* node = main_.get();
    if (parts.empty())
        return node;
    if (parts[0] != node->Tag())
        throw XLhException(xkBadName, "XML. Wrong main node name.");
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // An existing child is reused as it is; only tags that are about to become new elements go
        // through IsValidXmlName.
        TLhXMLNode* child = node->FindChildByTag(parts[i]);
        if (!child) {
            if (!IsValidXmlName(parts[i]))
                throw XLhException(xkBadName, "XML. Wrong node name:" + parts[i]);
            child = node->CreateChild(parts[i], plain);
        }
        node = child;
    }
    return node;
}

// ---- saving ---------------------------------------------------------------------------------

std::string XmlBackupName(const std::string& fileName)
{
    // The last dot counts only when it lies after the last '/': "dir.d/file" has no extension and
    // becomes "dir.d/file~".
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t slash = fileName.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return fileName + '~';
    std::string backup = fileName;
    backup.insert(dot + 1, 1, '~');
    return backup;
}

namespace {

// The file holds a document the reader refuses: cut short or damaged.
bool IsUnreadableXmlFile(const std::string& fileName)
{
    std::string bytes;
    // A file that cannot be read at all, a missing one for instance, is not reported as
    // unreadable, so the normal backup path handles it.
    if (!platform::ReadWholeFile(fileName, bytes))
        return false;
    TTextStream stream(bytes, TTextStream::Borrow{});
    try {
        // The throwaway plain document is never kept; what matters is whether the reader raises
        // XLhException. Any other exception propagates.
        TLhXmlDocument().ReadFromStream(stream, true);
    } catch (const XLhException&) {
        return true;
    }
    return false;
}

} // namespace

void SaveXmlWithBackup(const std::string& fileName, std::string_view bytes)
{
    std::string error;
    const std::string backup = XmlBackupName(fileName);
    std::error_code ec;
    // A file that does not read never takes the place of the whole copy kept in the backup.
    if (std::filesystem::exists(backup, ec) && IsUnreadableXmlFile(fileName)) {
        if (platform::WriteFileAtomic(fileName, bytes, &error))
            return;
        throw std::runtime_error("Cannot create file \"" + fileName + "\". " + error);
    }
    platform::SaveFailure failure = platform::SaveFailure::None;
    if (platform::WriteFileWithBackup(fileName, backup, bytes, &error, &failure))
        return;
    // A backup that cannot be made does not stop the save.
    if (failure == platform::SaveFailure::Backup && platform::WriteFileAtomic(fileName, bytes, &error))
        return;
    throw std::runtime_error("Cannot create file \"" + fileName + "\". " + error);
}

void TLhXMLNode::SaveToFile(const std::string& fileName, std::string_view subPath)
{
    StoreAll();
    if (subPath.empty()) {
        // The root is written whatever its own skip flags; they mask the nodes below it.
        const std::uint32_t mask = skipFlags_;
        std::string bytes;
        // skipFlags_ is cleared only for the write. It is restored on both the normal path and the
        // exception path, so the node keeps its own flags after the save.
        skipFlags_ = 0;
        try {
            WriteXmlDocument(*this, bytes, true, mask, true);
        } catch (...) {
            skipFlags_ = mask;
            throw;
        }
        skipFlags_ = mask;
        SaveXmlWithBackup(fileName, bytes);
        return;
    }
    // For a sub-path the existing file is loaded as plain nodes, not rebuilt through the
    // registered classes. A missing file starts an empty document.
    TLhXmlDocument document(handler_);
    std::error_code ec;
    if (std::filesystem::exists(fileName, ec))
        document.LoadFromFile(fileName, true);
    // The node replaces its counterpart under the sub-path (same tag and NAME), or is added.
    TLhXMLNode* parent = document.FindOrCreatePath(subPath, true);
    TLhXMLNode* target = parent->FindCounterpart(*this);
    if (!target) {
        // Only a newly made element has its tag checked.
        if (!IsValidXmlName(tag_))
            throw XLhException(xkBadName, "XML. Wrong node name:" + tag_);
        target = parent->CreateChild(tag_, true);
    }
    // The target is emptied and receives a copy of this whole tree. The document then saves to the
    // same file, which passes through this method again with an empty sub-path and so through the
    // backup logic.
    target->Clear(true);
    target->AssignTree(*this, true);
    document.SaveToFile(fileName);
}
