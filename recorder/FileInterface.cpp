/*
 * Keeps the two process-wide registries of file interfaces and data-file parsers, finds files of a
 * set by extension or name, and routes data-file reads and writes to the parser named by a file
 * type. Both registries are function-local static vectors of non-owning pointers. The Register
 * functions fill them, and only ResetRecorderRegistries empties them. ReadDataFile and
 * WriteDataFile look the parser up by its exact name, check its capability bit, then delegate to
 * it; a read is followed by a scan of the analog ranges. The base-class operations a plug-in does
 * not override throw ERecorderError naming the operation.
 */
#include "recorder/FileInterface.h"

#include "platform/SysUtils.h"
#include "recorder/Comtrade.h"
#include "recorder/RecorderError.h"

#include <algorithm>

namespace {

std::string_view Extension(std::string_view name)
{
    // rfind takes the last dot and keeps it, so "a.b.cfg" gives ".cfg"; a name without a dot gives
    // an empty view.
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string_view BaseName(std::string_view name)
{
    // Any of slash, backslash or colon ends the directory part, so C:\rec\a.cfg gives a.cfg.
    const auto cut = name.find_last_of("/\\:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

std::vector<const TFileInterface*>& Interfaces()
{
    // A function-local static is built on first use, so registration from other files' static
    // initialisers does not depend on their order of initialisation.
    static std::vector<const TFileInterface*> list;
    return list;
}

std::vector<const TComtradeDataFileParser*>& Parsers()
{
    static std::vector<const TComtradeDataFileParser*> list;
    return list;
}

[[noreturn]] void NotSupported(const TFileInterface& self, const char* operation)
{
    throw ERecorderError(self.GetName() + ": " + operation + " not supported");
}

} // namespace

int FindFileByExt(std::string_view ext, const TStringArray& names)
{
    // Either the whole name or its extension may match, and the extension keeps its dot: ".dat"
    // matches "x.DAT", but "dat" matches only a name that is exactly "dat".
    for (std::size_t i = 0; i < names.size(); ++i)
        if (platform::SameText(names[i], ext) || platform::SameText(Extension(names[i]), ext))
            return static_cast<int>(i);
    return -1;
}

int FindFileByName(std::string_view name, const TStringArray& names)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (platform::SameText(names[i], name) || platform::SameText(BaseName(names[i]), name))
            return static_cast<int>(i);
    return -1;
}

platform::Stream* FindStreamByExt(std::string_view ext, const TStringArray& names,
                                  const TStreamArray& streams)
{
    const int index = FindFileByExt(ext, names);
    // The index is also checked against streams, so a names list longer than streams yields
    // nullptr rather than an element past the end.
    return index >= 0 && static_cast<std::size_t>(index) < streams.size() ? streams[index] : nullptr;
}

void TFileInterface::SaveInfToStream(TComtrade&, platform::Stream&) const
{
    NotSupported(*this, "SaveInfToStream");
}

void TFileInterface::SaveViewInfo(TComtrade&, platform::MemoryStream&) const
{
    NotSupported(*this, "SaveViewInfo");
}

void TFileInterface::Save(TComtrade&, TStringArray&, const TWarningEvent&, TOwnedStreams&,
                          const std::string&, bool, bool) const
{
    NotSupported(*this, "Save");
}

void TFileInterface::GetFileSet(const std::string& fileName, TStringArray& names, bool) const
{
    // Whatever names held is replaced by the single file name; onlyExisting plays no part here.
    names.assign(1, fileName);
}

void TComtradeDataFileParser::SaveDataToStream(TComtrade&, const TStringArray&,
                                               const TWarningEvent&, const TStreamArray&, bool,
                                               bool) const
{
    throw ERecorderError("Write not supported for format :" + GetName());
}

void RegisterFileInterface(const TFileInterface& fileInterface, int index)
{
    auto& list = Interfaces();
    // A duplicate is decided by pointer identity, not by name: a second registration of the same
    // object is ignored and keeps its first position, even if a different index is given.
    if (std::find(list.begin(), list.end(), &fileInterface) != list.end())
        return;
    // Indices 0 to size-1 insert before the current occupant, and negative or past-the-end indices
    // append. For example, with [A,B], index 1 for C gives [A,C,B] and index 5 gives [A,B,C].
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        list.push_back(&fileInterface);
    else
        list.insert(list.begin() + index, &fileInterface);
}

const std::vector<const TFileInterface*>& FileInterfaces() { return Interfaces(); }

void RegisterDataFileParser(const TComtradeDataFileParser& parser)
{
    auto& list = Parsers();
    if (std::find(list.begin(), list.end(), &parser) == list.end())
        list.push_back(&parser);
}

const std::vector<const TComtradeDataFileParser*>& DataFileParsers() { return Parsers(); }

const TComtradeDataFileParser* FindDataFileParser(std::string_view name)
{
    // The scan runs in registration order with an exact, case-sensitive comparison, so of two
    // parsers with the same name the first registered wins.
    for (const auto* parser : Parsers())
        if (parser->GetName() == name)
            return parser;
    return nullptr;
}

void ResetRecorderRegistries()
{
    // Only the pointers are dropped; the registries do not own the objects.
    Interfaces().clear();
    Parsers().clear();
}

namespace {
const TComtradeDataFileParser& ParserFor(const std::string& fileType, int capability,
                                         const char* refusal)
{
    const TComtradeDataFileParser* parser = FindDataFileParser(fileType);
    if (!parser)
        throw ERecorderError("Unknown data file format: " + fileType);
    // Capabilities are bit flags: a parser returning 3 (pcLoad|pcSave) passes both checks, while
    // one returning 1 fails a write with the refusal text followed by the file type.
    if (!(parser->GetCapabilities() & capability))
        throw ERecorderError(refusal + fileType);
    return *parser;
}
} // namespace

void ReadDataFile(const std::string& fileType, TComtrade& recording, const TStringArray& names,
                  const TStreamArray& streams, const TWarningEvent& onWarning)
{
    ParserFor(fileType, pcLoad, "Read not supported for format :")
        .LoadDataFromStream(recording, names, onWarning, streams);
    // This runs only after a successful load, so the ranges come from the samples just read; if
    // the load throws, it is skipped.
    recording.Analogs().ScanRanges(onWarning);
}

void WriteDataFile(const std::string& fileType, TComtrade& recording, const TStringArray& names,
                   const TWarningEvent& onWarning, const TStreamArray& streams,
                   bool useViewRange, bool visibleOnly)
{
    ParserFor(fileType, pcSave, "Write not supported for format :")
        .SaveDataToStream(recording, names, onWarning, streams, useViewRange, visibleOnly);
}
