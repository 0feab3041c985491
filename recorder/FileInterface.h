#pragma once
// The two plug-in families of the recorder library and their registries: file interfaces (one
// per kind of recording file) and data-file parsers (one per encoding of a COMTRADE data file).
// Both are stateless; the registries hold pointers to objects that live for the program.

#include "platform/Stream.h"
#include "recorder/Channels.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TComtrade;

// File names and the open streams parallel to them; the caller owns the streams.
using TStringArray = std::vector<std::string>;
using TStreamArray = std::vector<platform::Stream*>;
// Streams made by a save, handed to the caller.
using TOwnedStreams = std::vector<std::unique_ptr<platform::MemoryStream>>;

// Index of the first name that, or whose extension (from the last '.'), equals ext ignoring
// case; -1 when none.
int FindFileByExt(std::string_view ext, const TStringArray& names);
// Index of the first name that, or whose file name (after the last '/', '\' or ':'), equals
// name ignoring case; -1 when none.
int FindFileByName(std::string_view name, const TStringArray& names);
// The stream of the first name with that extension, or nullptr.
platform::Stream* FindStreamByExt(std::string_view ext, const TStringArray& names,
                                  const TStreamArray& streams);

class TFileInterface {
public:
    virtual ~TFileInterface() = default;

    virtual std::string GetName() const = 0;
    virtual std::string GetDescription() const = 0;
    virtual std::string GetFileMask() const = 0;
    // The operations a reader does not offer throw "<name>: <operation> not supported".
    virtual void SaveInfToStream(TComtrade& recording, platform::Stream& stream) const;
    // Never throws: false, with the reason to onWarning, when the stream is not this format.
    virtual bool CanRead(platform::Stream& stream, const TWarningEvent& onWarning) const = 0;
    virtual void SaveViewInfo(TComtrade& recording, platform::MemoryStream& stream) const;
    virtual void Save(TComtrade& recording, TStringArray& names, const TWarningEvent& onWarning,
                      TOwnedStreams& streams, const std::string& formatName, bool useViewRange,
                      bool visibleOnly) const;
    // Fills a new recording; selection is each reader's own (unused by most).
    virtual void Load(TComtrade& recording, const TStringArray& names,
                      const TWarningEvent& onWarning, const TStreamArray& streams,
                      const std::string& selection) const = 0;
    // Base: the one given name.
    virtual void GetFileSet(const std::string& fileName, TStringArray& names,
                            bool onlyExisting) const;
};

enum TParserCapability : int { pcLoad = 1, pcSave = 2 };

class TComtradeDataFileParser {
public:
    virtual ~TComtradeDataFileParser() = default;

    // The file-type word of the CFG that the parser serves.
    virtual std::string GetName() const = 0;
    virtual int GetCapabilities() const = 0;
    // Reads the data file of a recording whose CFG was read.
    virtual void LoadDataFromStream(TComtrade& recording, const TStringArray& names,
                                    const TWarningEvent& onWarning,
                                    const TStreamArray& streams) const = 0;
    // Base: throws (a parser without the save capability is never asked).
    virtual void SaveDataToStream(TComtrade& recording, const TStringArray& names,
                                  const TWarningEvent& onWarning, const TStreamArray& streams,
                                  bool useViewRange, bool visibleOnly) const;
};

// Index -1 appends, any other index inserts there. An interface already registered stays
// where it is.
void RegisterFileInterface(const TFileInterface& fileInterface, int index = -1);
const std::vector<const TFileInterface*>& FileInterfaces();
// Appends; a parser already registered stays where it is.
void RegisterDataFileParser(const TComtradeDataFileParser& parser);
const std::vector<const TComtradeDataFileParser*>& DataFileParsers();
// The first parser whose name equals name exactly, or nullptr.
const TComtradeDataFileParser* FindDataFileParser(std::string_view name);
// Empties both registries (tests).
void ResetRecorderRegistries();

// Reads the data file through the parser of fileType, then widens the analog ranges.
void ReadDataFile(const std::string& fileType, TComtrade& recording, const TStringArray& names,
                  const TStreamArray& streams, const TWarningEvent& onWarning);
void WriteDataFile(const std::string& fileType, TComtrade& recording, const TStringArray& names,
                   const TWarningEvent& onWarning, const TStreamArray& streams,
                   bool useViewRange, bool visibleOnly);
