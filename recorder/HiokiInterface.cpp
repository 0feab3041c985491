/*
 * Reads the tab-separated text export of a Hioki recorder into a recording of analog channels.
 * ReadHiokiHeader checks each header line against fixed field lists through a TLineStream. It
 * fills the file parameters, adds one analog channel per channel line and returns the row count
 * the header announces. ReadHiokiData then reads that many rows, stores each column as float
 * samples and derives the rate and start time from the time column. CanRead runs the header reader
 * on a scratch recording, and Load runs both readers on the first stream.
 */
#include "recorder/HiokiInterface.h"

#include "platform/SysUtils.h"
#include "recorder/Comtrade.h"
#include "recorder/DataFileParsersUnit.h"
#include "recorder/HiokiLineStream.h"
#include "recorder/RecorderError.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <cmath>

namespace {

using Fields = std::vector<std::string>;

// These are compared as whole vectors with the split fields, so the line must hold exactly these
// fields, in this order and case.
const Fields ShotLine = {"Shot", "(Data Num)", "Trig Date", "Trig Time"};
const Fields ChannelHead = {"CH", "Unit", "Mode", "Range", "Comment", "Scaling", "Ratio", "Offset", "EU"};

[[noreturn]] void LineError(const TLineStream& lines)
{
    // The unit text is a printf format that receives the number of lines read so far, which points
    // at the offending line.
    throw ERecorderError(
        fmt::sprintf(ParserText("KEY_HIOKI_ERROR_LINE"), static_cast<unsigned>(lines.LineCount())));
}

double ToFloat(const std::string& text, char separator)
{
    double value = 0.0;
    // Any text that TryStrToFloat rejects aborts the load, and the text is quoted in the message.
    if (!platform::TryStrToFloat(text, value, separator))
        throw ERecorderError(fmt::format("'{}' is not a valid floating point value", text));
    return value;
}

// The trigger date: year, month and day separated by '-', '/' or '.', the year first or last
// by its four digits (two digits: year first); read the same whatever the PC's settings.
bool ParseDate(const std::string& text, TUsTime& time)
{
    std::vector<std::string> parts;
    std::string part;
    // Appending a '-' flushes the last part through the same branch, so "2021-03-04" yields three
    // parts; consecutive separators yield empty parts, which are still counted.
    for (char c : text + "-") {
        if (c == '-' || c == '/' || c == '.') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    int v[3] = {};
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!platform::TryStrToInt(parts[static_cast<std::size_t>(i)], v[i]) || v[i] < 0)
            return false;
    int year = v[0], month = v[1], day = v[2];
    // Worked cases: "2021/03/04" keeps 2021 as the year; "04.03.2021" has a four-digit last part,
    // so year and day swap; "21-03-04" gives 2021, and "99-03-04" gives 1999.
    if (parts[2].size() == 4)
        std::swap(year, day);
    else if (parts[0].size() <= 2)
        year += year <= 50 ? 2000 : 1900;
    // The day is checked against the length of its month, so February 29 passes only in a year
    // where DaysInMonth allows it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > platform::DaysInMonth(year, month))
        return false;
    time.Year = static_cast<std::uint16_t>(year);
    time.Month = static_cast<std::uint16_t>(month);
    time.Day = static_cast<std::uint16_t>(day);
    time.DateValid = true;
    return true;
}

// hh:mm:ss with an optional fraction.
bool ParseTime(const std::string& text, TUsTime& time)
{
    try {
        // A time without a '.' gets ".0" appended, so TUsTime::ParseTime always receives a
        // fraction.
        TUsTime::ParseTime(time, 1999, text.find('.') == std::string::npos ? text + ".0" : text);
        return true;
    } catch (const ERecorderError&) {
        // Only ERecorderError becomes false; any other exception passes on to the caller.
        return false;
    }
}

// Reads the header lines; returns the number of data rows.
std::int64_t ReadHiokiHeader(TComtrade& recording, TLineStream& lines)
{
    // Rewinding makes the header start at the first line even when the same stream has already
    // been read, as CanRead does.
    lines.Reset();
    Fields f = lines.ReadFields();
    if (f.size() != 2)
        LineError(lines);
    TObFileParam& p = recording.FileParam;
    // The two fields of the first line, joined by a comma, become the station name, cut to 64
    // characters.
    p.StationName = (f[0] + ", " + f[1]).substr(0, 64);
    p.DeviceId = "HIOKI";
    p.RevisionYear = 1997;
    p.LineFrequency = 50.0;
    if (lines.ReadFields() != ShotLine)
        LineError(lines);
    f = lines.ReadFields();
    int rows = 0;
    // The third line must hold four fields: the shot, a non-negative integer row count, the date
    // and the time. Both the date and the time write into TriggerTime.
    if (f.size() != 4 || !platform::TryStrToInt(f[1], rows) || rows < 0 ||
        !ParseDate(f[2], p.TriggerTime) || !ParseTime(f[3], p.TriggerTime))
        LineError(lines);
    // ReadHiokiData later shifts this start time by the first value of the time column.
    p.StartTime = p.TriggerTime;
    // The order of evaluation matters here: the blank line is consumed first, then the column
    // heading line.
    if (!lines.ReadFields().empty() || lines.ReadFields() != ChannelHead)
        LineError(lines);
    const char separator = platform::PcFormatSettings().decimalSeparator;
    // Channel lines run until an empty line. Their fields follow ChannelHead: Comment becomes the
    // id, Ratio the primary and EU the units.
    for (f = lines.ReadFields(); !f.empty(); f = lines.ReadFields()) {
        if (f.size() != 9)
            LineError(lines);
        TAnalogDescr& a = recording.Analogs().AddChannel(1);
        a.SetChannelId(f[4]);
        a.SetCcbm(f[0] + ", " + f[1] + ", " + f[2] + ", " + f[3] + ", " + f[5]);
        a.SetUnits(f[8]);
        a.Secondary = 1.0;
        // A ratio of "-" means 1; otherwise, with Secondary fixed at 1, Primary equals the ratio,
        // so "100" gives 100, read with the PC's decimal separator.
        a.Primary = f[6] == "-" ? 1.0 : ToFloat(f[6], separator) * a.Secondary;
        a.A = 1.0;
        if (a.Units() == "V")
            a.PenColor = 0xFF0000;
        else if (a.Units() == "A")
            a.PenColor = 0x0000FF;
    }
    if (!lines.ReadFields().empty())
        LineError(lines);
    f = lines.ReadFields();
    // The heading of the data columns must hold one time column plus one per channel, the first
    // named "Time[s]"; three channels need four fields.
    if (f.size() != recording.Analogs().Count() + 1 || f[0] != "Time[s]")
        LineError(lines);
    return rows;
}

void ReadHiokiData(TComtrade& recording, TLineStream& lines, std::int64_t rows,
                   const TWarningEvent& onWarning)
{
    TAnalogList& analogs = recording.Analogs();
    const std::size_t channels = analogs.Count();
    const char separator = platform::PcFormatSettings().decimalSeparator;
    // The rows are gathered first: the count of line 3 allocates nothing the file cannot fill.
    std::vector<double> times;
    std::vector<std::vector<double>> values(channels);
    for (std::int64_t r = 0; r < rows; ++r) {
        const Fields f = lines.ReadFields();
        // Each row must hold exactly the time plus one value per channel; any other count aborts
        // with the current line number.
        if (f.size() != channels + 1)
            throw ERecorderError(fmt::sprintf("Błąd w linii %u pliku Hioki",
                                              static_cast<unsigned>(lines.LineCount())));
        times.push_back(ToFloat(f[0], separator));
        for (std::size_t c = 0; c < channels; ++c)
            values[c].push_back(ToFloat(f[c + 1], ','));
    }
    std::int64_t beyond = 0;
    // Non-blank lines beyond the announced count are only counted for the warning, never loaded.
    while (!lines.AtEnd())
        if (!lines.ReadFields().empty())
            ++beyond;
    if (beyond > 0)
        Warn(onWarning, fmt::format("Comtrade warning : {} rows beyond the {} of the header not loaded",
                                    beyond, rows));
    TRateDescr& segment = recording.Rates().AddRate();
    // A single rate segment covers all the rows.
    segment.SetEndSample(rows);
    recording.SetSampleCount(rows);
    recording.Rates().SetTimes(times);
    for (std::size_t c = 0; c < channels; ++c) {
        // The column is moved into the channel, which leaves values[c] empty.
        analogs[c].FloatSamples = std::move(values[c]);
        analogs[c].Int16Scaling = true;
        analogs[c].CalcInt16Scaling();
    }
    // Times that do not increase give no rate: the recording keeps them as time stamps.
    bool increasing = times.size() >= 2;
    for (std::size_t i = 1; i < times.size() && increasing; ++i)
        increasing = times[i] > times[i - 1];
    // Times 0.000, 0.001 and 0.002 give the mean rate from GetMeanSampleRate. A single row, or any
    // repeated or falling time, gives a rate of 0.
    segment.Rate = increasing ? recording.Rates().GetMeanSampleRate() : 0.0;
    if (!times.empty()) {
        std::int64_t shift = 0;
        // The first time, in seconds, becomes a microsecond shift of the start time: 0.0125 s
        // gives 12500.
        platform::TryRound(times[0] * 1'000'000.0, shift);
        recording.FileParam.StartTime.AddMicroseconds(shift);
    }
}

} // namespace

const THiokiInterface& THiokiInterface::Instance()
{
    // One static instance, built on the first call, serves every caller.
    static const THiokiInterface instance;
    return instance;
}

std::string THiokiInterface::GetDescription() const { return ParserText("KEY_HIOKII_DESC"); }

bool THiokiInterface::CanRead(platform::Stream& stream, const TWarningEvent&) const
{
    // Any exception, not only ERecorderError, counts as not this format, and the scratch recording
    // is discarded.
    try {
        TComtrade scratch;
        TLineStream lines(stream);
        ReadHiokiHeader(scratch, lines);
        return true;
    } catch (...) {
        return false;
    }
}

void THiokiInterface::Load(TComtrade& recording, const TStringArray&, const TWarningEvent& onWarning,
                           const TStreamArray& streams, const std::string&) const
try {
    if (streams.empty() || !streams[0])
        throw ERecorderError(fmt::sprintf(ParserText("KEY_HIOKI_ERROR_LINE"), 0u));
    TLineStream lines(*streams[0]);
    const std::int64_t rows = ReadHiokiHeader(recording, lines);
    ReadHiokiData(recording, lines, rows, onWarning);
} catch (...) {
    // Any exception from the header or data reader goes through RethrowAsRecorderError with the
    // method name.
    RethrowAsRecorderError("THiokiInterface.Load");
}
