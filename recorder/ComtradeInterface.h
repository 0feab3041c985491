#pragma once
// TComtradeInterface: a COMTRADE recording as its set of files (CFG, DAT, HDR, INF and the
// folder's "Default.inf").

#include "recorder/Comtrade.h"
#include "recorder/FileInterface.h"

class TComtradeInterface : public TFileInterface {
public:
    std::string GetName() const override { return "COMTRADE"; }
    std::string GetDescription() const override { return "Plik commtrade"; }
    std::string GetFileMask() const override { return "*.cfg;*.zip"; }
    void SaveInfToStream(TComtrade& recording, platform::Stream& stream) const override;
    bool CanRead(platform::Stream& stream, const TWarningEvent& onWarning) const override;
    void SaveViewInfo(TComtrade& recording, platform::MemoryStream& stream) const override;
    // An empty format name means "BINARY"; names get ".CFG", ".DAT", ".HDR", ".INF".
    void Save(TComtrade& recording, TStringArray& names, const TWarningEvent& onWarning,
              TOwnedStreams& streams, const std::string& formatName, bool useViewRange,
              bool visibleOnly) const override;
    void Load(TComtrade& recording, const TStringArray& names, const TWarningEvent& onWarning,
              const TStreamArray& streams, const std::string& selection) const override;
    void GetFileSet(const std::string& fileName, TStringArray& names,
                    bool onlyExisting) const override;

    static const TComtradeInterface& Instance();
};

// The whole information file of the recording into its Inf.
void WriteInf(TComtrade& recording, const std::string& dataFileType);
void WriteRecAttribs(platform::IniFile& ini, const TRecAttribs& attribs);
void ReadRecAttribs(const platform::IniFile& ini, TRecAttribs& attribs);
// Applies the view keys of the recording's Inf, or of an INF text, to its channels.
void ReadInfViewKeys(TComtrade& recording);
void ReadViewInfoFromStream(TComtrade& recording, platform::Stream& stream);
