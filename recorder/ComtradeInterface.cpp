/*
 * Maps a COMTRADE recording to and from its file set: one stream each for CFG, DAT, HDR and INF,
 * plus the folder's "Default.inf" when loading. Save checks the format, the header size and the
 * range before it changes the recording. It then fills fresh memory streams in the order CFG,
 * data, HDR, INF. Load reads the HDR and the recording's own INF first and needs the CFG. It hands
 * the data stream to the parser the CFG names, then lays view keys over the channels, Default.inf
 * before the own INF. The INF lives in the recording's Inf, whose own sections are rebuilt on each
 * save while other sections stay.
 */
#include "recorder/ComtradeInterface.h"

#include "platform/FileList.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"
#include "recorder/ComtradeCfg.h"
#include "recorder/ComtradeDataParsers.h"
#include "recorder/RecorderError.h"
#include "recorder/StreamText.h"

#include <fmt/format.h>

#include <cmath>
#include <sys/stat.h>

namespace {

// Section names of the INF. Channel sections get a 1-based number appended, and comparisons with
// sections read from a file ignore case.
const char* const FileSection = "Public File_Description";
const char* const AnalogSection = "Public Analog_Channel_#";
const char* const StatusSection = "Public Status_Channel_#";
const char* const AttribsSection = "Murvastine RecAttribs";
const char* const DefaultInf = "Default.inf";

// Passes '.' as the decimal separator, so every real number in the INF uses a point.
std::string Real(double value) { return platform::FloatToStr(value, '.'); }

// Only a regular file counts; a folder or a failing stat gives false.
bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The part before the last '/', or empty when there is none: "data/rec.cfg" gives "data",
// "rec.cfg" gives "".
std::string Folder(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The existing file of the folder whose name equals that of `path` ignoring case, or empty.
std::string FindIgnoringCase(const std::string& path)
{
    // An exact match is taken without listing the folder.
    if (FileExists(path))
        return path;
    const std::string folder = Folder(path);
    const std::string name = path.substr(folder.empty() ? 0 : folder.size() + 1);
    std::vector<std::string> found;
    // With no folder the current directory is searched. For example, "data/REC.CFG" finds
    // "data/rec.cfg" when only that file exists.
    ListFiles(folder.empty() ? "." : folder, "*", found);
    for (const std::string& candidate : found) {
        const std::string full = folder.empty() ? candidate : folder + "/" + candidate;
        // The listed entry must also be a regular file, so a folder with a matching name is passed
        // over.
        if (platform::SameText(candidate, name) && FileExists(full))
            return full;
    }
    return {};
}

bool IsDefaultInf(const std::string& name)
{
    // The name is wrapped in a one-element array, so a found index of 0 means it is "Default.inf".
    return FindFileByName(DefaultInf, TStringArray{name}) == 0;
}

// The recording's own INF: the first ".INF" entry that is not "Default.inf".
int FindOwnInf(const TStringArray& names)
{
    // Default.inf is skipped because Load applies it separately as view defaults; -1 tells Load
    // that the recording has no INF of its own.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (FindFileByExt(".INF", TStringArray{names[i]}) == 0 && !IsDefaultInf(names[i]))
            return static_cast<int>(i);
    return -1;
}

std::string ChannelSection(const char* prefix, std::size_t position)
{
    // Positions count from 0 but sections from 1, so the first analog channel goes to "Public
    // Analog_Channel_#1".
    return prefix + std::to_string(position + 1);
}

// The view keys; the whole INF also has IsTrigSource among them.
void WriteViewKeys(platform::IniFile& ini, const std::string& section, const TSygDescr& channel,
                   bool withTrigSource = false)
{
    // Colors are stored as int and read back through uint32, so the bit pattern comes back
    // unchanged.
    ini.WriteInteger(section, "Pen_Color", static_cast<int>(channel.PenColor));
    ini.WriteInteger(section, "Background_Color", static_cast<int>(channel.BackgroundColor));
    ini.WriteBool(section, "Channel_Visible", channel.Visible);
    // ApplyViewKeys reads back the other four keys but not this one.
    if (withTrigSource)
        ini.WriteBool(section, "IsTrigSource", channel.IsTrigSource);
    ini.WriteString(section, "UserWaveComment", channel.Comment);
}

void WriteChannelHead(platform::IniFile& ini, const std::string& section, const TSygDescr& channel)
{
    ini.WriteString(section, "Channel_ID", channel.ChannelId());
    ini.WriteString(section, "Phase_ID", channel.Phase());
    ini.WriteString(section, "Monitored_Component", channel.Ccbm());
    WriteViewKeys(ini, section, channel, true);
}

void ApplyViewKeys(const platform::IniFile& ini, const std::string& section, TSygDescr& channel)
{
    // A missing section leaves the channel as it is. Inside a section, each missing key falls back
    // to the channel's current value, so several INF texts can be laid over one another.
    if (!ini.SectionExists(section))
        return;
    channel.PenColor = static_cast<std::uint32_t>(
        ini.ReadInteger(section, "Pen_Color", static_cast<int>(channel.PenColor)));
    channel.BackgroundColor = static_cast<std::uint32_t>(
        ini.ReadInteger(section, "Background_Color", static_cast<int>(channel.BackgroundColor)));
    channel.Visible = ini.ReadBool(section, "Channel_Visible", channel.Visible);
    channel.Comment = ini.ReadString(section, "UserWaveComment", channel.Comment);
}

void ApplyViewKeys(const platform::IniFile& ini, TComtrade& recording)
{
    // Analog and status sections are numbered separately, so section k belongs to channel k of its
    // own list.
    for (std::size_t k = 0; k < recording.Analogs().Count(); ++k)
        ApplyViewKeys(ini, ChannelSection(AnalogSection, k), recording.Analogs()[k]);
    for (std::size_t k = 0; k < recording.Digitals().Count(); ++k)
        ApplyViewKeys(ini, ChannelSection(StatusSection, k), recording.Digitals()[k]);
}

// Removes the sections the recording writes, so that other programs' sections stay.
void EraseOwnSections(platform::IniFile& ini)
{
    // Names are compared in upper case, and channel sections by prefix. This removes "public
    // analog_channel_#12" as well as sections left over from channels the recording no longer has.
    for (const std::string& section : ini.ReadSections()) {
        const std::string upper = platform::UpperCase(section);
        if (upper == platform::UpperCase(FileSection) || upper == platform::UpperCase(AttribsSection) ||
            upper.rfind(platform::UpperCase(AnalogSection), 0) == 0 ||
            upper.rfind(platform::UpperCase(StatusSection), 0) == 0)
            ini.EraseSection(section);
    }
}

// Rebuilds every own section of the INF from the recording; first is the first sample written and
// only moves the start time.
void WriteInfFrom(TComtrade& recording, const std::string& dataFileType, std::int64_t first)
{
    platform::IniFile& ini = recording.Inf;
    EraseOwnSections(ini);
    const TObFileParam& p = recording.FileParam;
    const TAnalogList& analogs = recording.Analogs();
    const TCyfrList& digitals = recording.Digitals();
    const TRateList& rates = recording.Rates();
    ini.WriteString(FileSection, "Station_Name", p.StationName);
    ini.WriteString(FileSection, "Recording_Device_ID", p.DeviceId);
    ini.WriteInteger(FileSection, "Revision_Year", p.RevisionYear);
    ini.WriteInteger(FileSection, "Total_Channel_Count",
                     static_cast<int>(analogs.Count() + digitals.Count()));
    ini.WriteInteger(FileSection, "Analog_Channel_Count", static_cast<int>(analogs.Count()));
    ini.WriteInteger(FileSection, "Status_Channel_Count", static_cast<int>(digitals.Count()));
    ini.WriteString(FileSection, "Line_Frequency", Real(p.LineFrequency));
    ini.WriteInteger(FileSection, "Sample_Rate_Count", static_cast<int>(rates.Count()));
    for (std::size_t j = 0; j < rates.Count(); ++j) {
        ini.WriteString(FileSection, fmt::format("Sample_Rate_#{}", j + 1), Real(rates[j].Rate));
        ini.WriteString(FileSection, fmt::format("End_Sample_Rate_#{}", j + 1),
                        std::to_string(rates[j].EndSample()));
    }
    // The start time of the first written sample, as the CFG gives it.
    TUsTime start = p.StartTime;
    // Only a first sample inside the recording shifts the start; at 0 or beyond the end, the
    // stored start time is written unchanged.
    if (first > 0 && first < recording.GetSampleCount()) {
        std::int64_t shift = 0;
        // GetTime's seconds become whole microseconds: a first sample at 0.0125 s moves the start
        // by 12500 µs.
        platform::TryRound(rates.GetTime(first) * 1'000'000.0, shift);
        start.AddMicroseconds(shift);
    }
    ini.WriteString(FileSection, "File_Start_Time", start.ToString());
    // The trigger time is written as stored, without the shift applied to the start time.
    ini.WriteString(FileSection, "Trigger_Time", p.TriggerTime.ToString());
    ini.WriteString(FileSection, "File_Type", dataFileType);
    ini.WriteString(FileSection, "Time_Multiplier", Real(p.TimeMultiplier));

    for (std::size_t k = 0; k < analogs.Count(); ++k) {
        const TAnalogDescr& a = analogs[k];
        const std::string section = ChannelSection(AnalogSection, k);
        WriteChannelHead(ini, section, a);
        ini.WriteString(section, "Channel_Units", a.Units());
        ini.WriteString(section, "Channel_Multiplier", Real(a.A));
        ini.WriteString(section, "Channel_Offset", Real(a.B));
        ini.WriteString(section, "Channel_Skew", Real(a.Skew));
        ini.WriteInteger(section, "Range_Minimum_Limit_Value", a.Min);
        ini.WriteInteger(section, "Range_Maximum_Limit_Value", a.Max);
        ini.WriteString(section, "Channel_Ratio_Primary", Real(a.Primary));
        ini.WriteString(section, "Channel_Ratio_Secondary", Real(a.Secondary));
        // A PS of 1 is written as "S"; every other value is written as "P".
        ini.WriteString(section, "Data_Primary_Secondary", a.PS == 1 ? "S" : "P");
    }
    for (std::size_t k = 0; k < digitals.Count(); ++k) {
        const TCyfrDescr& d = digitals[k];
        const std::string section = ChannelSection(StatusSection, k);
        WriteChannelHead(ini, section, d);
        ini.WriteString(section, "Normal_State", d.NominalState ? "1" : "0");
    }
    // The attribs section was erased above and is written again here, after the channel sections.
    WriteRecAttribs(ini, recording.RecAttribs);
}

// INF text always gets CR LF line ends, as the header text does in Save.
std::string InfText(const platform::IniFile& ini) { return ini.Text("\r\n"); }

void WriteText(platform::Stream& stream, std::string_view text)
{
    // A failed write throws instead of leaving a short stream behind silently.
    if (!stream.Write(text))
        throw ERecorderError("TComtradeInterface: cannot write a stream");
}

} // namespace

const TComtradeInterface& TComtradeInterface::Instance()
{
    // Built once, on the first call, and shared by every caller afterwards.
    static const TComtradeInterface instance;
    return instance;
}

void WriteInf(TComtrade& recording, const std::string& dataFileType)
{
    // A first sample of 0 writes the start time unshifted.
    WriteInfFrom(recording, dataFileType, 0);
}

void WriteRecAttribs(platform::IniFile& ini, const TRecAttribs& attribs)
{
    ini.WriteString(AttribsSection, "TrigSrcDescr", attribs.TrigSrcDescr);
    ini.WriteString(AttribsSection, "Komment", attribs.Komment);
    ini.WriteInteger(AttribsSection, "ID", attribs.ID);
    ini.WriteBool(AttribsSection, "Interrupted", attribs.Interrupted);
}

void ReadRecAttribs(const platform::IniFile& ini, TRecAttribs& attribs)
{
    // Each field is overwritten, so an INF without this section resets them to empty, 0 and false.
    attribs.TrigSrcDescr = ini.ReadString(AttribsSection, "TrigSrcDescr", "");
    attribs.Komment = ini.ReadString(AttribsSection, "Komment", "");
    attribs.ID = ini.ReadInteger(AttribsSection, "ID", 0);
    attribs.Interrupted = ini.ReadBool(AttribsSection, "Interrupted", false);
}

void ReadInfViewKeys(TComtrade& recording) { ApplyViewKeys(recording.Inf, recording); }

void ReadViewInfoFromStream(TComtrade& recording, platform::Stream& stream)
{
    // A temporary INF: the stream's keys reach the channels but not recording.Inf.
    platform::IniFile ini;
    ini.SetText(ReadStreamText(stream));
    ApplyViewKeys(ini, recording);
}

void TComtradeInterface::SaveInfToStream(TComtrade& recording, platform::Stream& stream) const
{
    // Rewrites recording.Inf as a side effect; format 0 is written as ASCII and any other value as
    // BINARY.
    WriteInf(recording, recording.DataFileFormat() == 0 ? "ASCII" : "BINARY");
    WriteText(stream, InfText(recording.Inf));
}

bool TComtradeInterface::CanRead(platform::Stream& stream, const TWarningEvent& onWarning) const
{
    try {
        TComtrade probe;
        // The CFG is parsed into a throwaway recording with no warning callback, so a successful
        // parse alone decides the answer.
        ReadCfgFromList(probe, stream, nullptr);
        return true;
    } catch (const std::exception& e) {
        try {
            // A failure's message goes to onWarning, and a throwing handler is swallowed.
            // Non-standard exceptions give false with no warning, so CanRead only answers true or
            // false.
            Warn(onWarning, std::string(e.what()) + "\\n");
        } catch (...) {
        }
    } catch (...) {
    }
    return false;
}

void TComtradeInterface::SaveViewInfo(TComtrade& recording, platform::MemoryStream& stream) const
{
    // Writes only the view keys, without IsTrigSource or the file section, under the same section
    // names that ReadViewInfoFromStream reads.
    stream.Clear();
    platform::IniFile ini;
    for (std::size_t k = 0; k < recording.Analogs().Count(); ++k)
        WriteViewKeys(ini, ChannelSection(AnalogSection, k), recording.Analogs()[k]);
    for (std::size_t k = 0; k < recording.Digitals().Count(); ++k)
        WriteViewKeys(ini, ChannelSection(StatusSection, k), recording.Digitals()[k]);
    WriteText(stream, InfText(ini));
}

void TComtradeInterface::Save(TComtrade& recording, TStringArray& names,
                              const TWarningEvent& onWarning, TOwnedStreams& streams,
                              const std::string& formatName, bool useViewRange,
                              bool visibleOnly) const
{
    // The format is checked before anything of the recording changes.
    const std::string format = formatName.empty() ? "BINARY" : platform::UpperCase(formatName);
    const TComtradeDataFileParser* parser = FindDataFileParser(format);
    if (!parser)
        throw ERecorderError("Unknown data file format: " + format);
    if (!(parser->GetCapabilities() & pcSave))
        throw ERecorderError("Write not supported for format :" + format);
    // Written with CR LF, a header of many short lines grows: it is refused where the reader
    // would not take it back.
    const std::string header = platform::LinesToText(recording.HeaderLines, "\r\n");
    if (header.size() > kHeaderReadLimit)
        throw ERecorderError(fmt::format("The header file would take {} bytes, more than the {} that are read",
                                         header.size(), kHeaderReadLimit));
    std::int64_t first = 0, last = 0;
    // May throw on an empty view range, which still happens before any change to the recording.
    GetSaveRange(recording, useViewRange, first, last);

    // "ASCII" becomes 0 and any other accepted format 1, the codes SaveInfToStream maps back to
    // names.
    const std::uint8_t dataFormat = format == "ASCII" ? 0 : 1;
    // With an empty file name the names come out as ".CFG", ".DAT", ".HDR", ".INF" in this order,
    // so open[0] is the CFG stream.
    GetFileSet("", names, false);
    // Earlier streams are dropped. Each name gets a new memory stream owned by streams, and open
    // holds the same pointers for the writers.
    streams.clear();
    TStreamArray open;
    for (std::size_t i = 0; i < names.size(); ++i) {
        streams.push_back(std::make_unique<platform::MemoryStream>());
        open.push_back(streams.back().get());
    }
    recording.Analogs().ScaleAnalog();
    std::vector<TAnalogDescr*> analogs;
    std::vector<TCyfrDescr*> digitals;
    // The channel lists written to the CFG depend on visibleOnly; the data parser is given the
    // same flag below.
    recording.GetChannels(visibleOnly, analogs, digitals);
    // Settled before the CFG is written, so both the CFG and the INF written below see the settled
    // multiplier.
    SettleTimeMultiplier(recording, first, last, onWarning);

    // The argument order puts last before first.
    WriteCfgToStream(recording, *open[0], digitals, analogs, last, first, dataFormat);
    // The parser still sees the format the samples came in (its missing-value code).
    WriteDataFile(format, recording, names, onWarning, open, useViewRange, visibleOnly);
    if (dataFormat != recording.DataFileFormat())
        recording.SetDataFileFormat(dataFormat);
    // The HDR stream stays empty when there are no header lines; the text written is the one
    // measured above.
    if (const int hdr = FindFileByExt(".HDR", names); hdr >= 0 && !recording.HeaderLines.empty())
        WriteText(*open[hdr], header);
    if (const int inf = FindFileByExt(".INF", names); inf >= 0) {
        // Passing first shifts File_Start_Time to the first written sample.
        WriteInfFrom(recording, dataFormat == 0 ? "ASCII" : "BINARY", first);
        WriteText(*open[inf], InfText(recording.Inf));
    }
}

void TComtradeInterface::Load(TComtrade& recording, const TStringArray& names,
                              const TWarningEvent& onWarning, const TStreamArray& streams,
                              const std::string&) const
try {
    // Maps a found index to its stream. A -1 from a failed search, or an index past the stream
    // list, gives null, so each optional file is simply skipped.
    const auto stream = [&](int index) -> platform::Stream* {
        return index >= 0 && static_cast<std::size_t>(index) < streams.size() ? streams[index]
                                                                               : nullptr;
    };
    recording.HeaderLines.clear();
    if (platform::Stream* hdr = stream(FindFileByExt(".HDR", names)))
        recording.HeaderLines = platform::SplitLines(ReadStreamText(*hdr, kHeaderReadLimit));
    // Cleared first, so a recording loaded without an INF keeps nothing from an earlier one.
    recording.Inf.Clear();
    if (platform::Stream* inf = stream(FindOwnInf(names)))
        recording.Inf.SetText(ReadStreamText(*inf));
    platform::Stream* cfg = stream(FindFileByExt(".CFG", names));
    if (!cfg)
        throw ERecorderError("TComtradeInterface.prvLoadFromStream: *.CFG stream not found");
    // The CFG names the data file type, which picks the parser that reads the DAT stream.
    const std::string fileType = ReadCfgFromList(recording, *cfg, onWarning);
    ReadDataFile(fileType, recording, names, streams, onWarning);
    // Default.inf is applied first and the own INF after it, so the own INF wins for every key it
    // holds and the defaults fill the rest.
    if (platform::Stream* defaults = stream(FindFileByName(DefaultInf, names)))
        ReadViewInfoFromStream(recording, *defaults);
    ReadInfViewKeys(recording);
    // Without an INF, the cleared Inf resets the attribs to their defaults.
    ReadRecAttribs(recording.Inf, recording.RecAttribs);
} catch (...) {
    // Any exception, standard or not, leaves as a recorder error carrying this context.
    RethrowAsRecorderError("TComtradeInterface.Load");
}

void TComtradeInterface::GetFileSet(const std::string& fileName, TStringArray& names,
                                    bool onlyExisting) const
{
    names.clear();
    // The order is fixed: when all are listed, index 0 is CFG, 1 DAT, 2 HDR and 3 INF.
    for (const char* ext : {".CFG", ".DAT", ".HDR", ".INF"}) {
        const std::string name = platform::ChangeFileExt(fileName, ext);
        if (!onlyExisting) {
            names.push_back(name);
            continue;
        }
        const std::string found = FindIgnoringCase(name);
        // CFG and DAT are listed under the built name even when no file is found; a missing HDR or
        // INF is left out.
        const bool always = ext[1] == 'C' || ext[1] == 'D';
        if (!found.empty())
            names.push_back(found);
        else if (always)
            names.push_back(name);
    }
    // The folder's "Default.inf" is appended only when looking at existing files, found ignoring
    // case, e.g. "data/default.INF" for "data/rec.cfg".
    if (onlyExisting) {
        const std::string folder = Folder(fileName);
        const std::string found = FindIgnoringCase(folder.empty() ? DefaultInf : folder + "/" + DefaultInf);
        if (!found.empty())
            names.push_back(found);
    }
}
