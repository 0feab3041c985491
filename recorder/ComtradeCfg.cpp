/*
 * Reads and writes the text of a COMTRADE configuration file. On reading, ReadCfgFromList loads
 * the whole stream into a SourceList. ReadCfg then takes its lines in a fixed order: station line,
 * channel counts, analog lines, digital lines, line frequency, rate segments, start and trigger
 * times, file type, and for revisions above 1 the time multiplier. The revision read from the
 * first line decides which fields the channel lines must carry and how the times are parsed. On
 * writing, WriteCfgToList builds the same lines in the same order for a chosen set of channels and
 * a sample range. WriteRates rebases the segment end samples to that range.
 */
#include "recorder/ComtradeCfg.h"

#include "platform/StringList.h"
#include "platform/SysUtils.h"
#include "recorder/Comtrade.h"
#include "recorder/RecorderError.h"
#include "recorder/StreamText.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

using Fields = std::vector<std::string>;

// Splits at every comma and trims nothing. An empty line gives one empty field, and "a,,b," gives
// "a", "", "b", "". On the last pass comma is npos, so substr takes the rest of the line.
Fields SplitFields(std::string_view line)
{
    Fields fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.emplace_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

// The same message serves a missing field and a read past the last line.
[[noreturn]] void IndexError(std::size_t index)
{
    throw ERecorderError(fmt::format("List index out of bounds ({})", index));
}

// A required field that is absent throws with its index instead of reading past the vector.
const std::string& Field(const Fields& fields, std::size_t index)
{
    if (index >= fields.size())
        IndexError(index);
    return fields[index];
}

// Only leading blanks are trimmed; from_chars must use up every remaining character, so "12 "
// fails while " +12" gives 12. The '+' is stripped because from_chars does not accept it.
std::int64_t ToInt(std::string_view text)
{
    const std::string trimmed = platform::TrimLeft(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw ERecorderError(fmt::format("'{}' is not a valid integer value", text));
    return value;
}

// Parses at full 64-bit width first, so "3000000000" is reported as invalid instead of wrapping.
std::int32_t ToInt32(std::string_view text)
{
    const std::int64_t value = ToInt(text);
    if (value < INT32_MIN || value > INT32_MAX)
        throw ERecorderError(fmt::format("'{}' is not a valid integer value", text));
    return static_cast<std::int32_t>(value);
}

// Both sides are trimmed and '.' is the only decimal separator accepted.
double ToReal(std::string_view text)
{
    double value = 0.0;
    if (!platform::TryStrToFloat(platform::Trim(text), value, '.'))
        throw ERecorderError(fmt::format("'{}' is not a valid floating point value", text));
    return value;
}

// Min and Max may be written as reals: "2047.0" and "2046.6" both give 2047. A rounding failure or
// a result outside 32 bits throws.
std::int32_t ToRoundedInt32(std::string_view text)
{
    std::int64_t value = 0;
    if (!platform::TryRound(ToReal(text), value) || value < INT32_MIN || value > INT32_MAX)
        throw ERecorderError(fmt::format("'{}' is not a valid integer value", text));
    return static_cast<std::int32_t>(value);
}

// The CFG lines with a read cursor; the cursor is the number of lines taken.
class SourceList {
public:
    // Takes ownership of the split lines; the cursor starts at the first line.
    explicit SourceList(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool AtEnd() const { return cursor_ >= lines_.size(); }
    std::string ReadLine()
    {
        if (AtEnd())
            IndexError(cursor_);
        // The cursor is advanced past the line it returns, so after a read it equals the 1-based
        // number of that line. Error messages use this number.
        return platform::Trim(lines_[cursor_++]);
    }
    std::size_t Cursor() const { return cursor_; }

private:
    std::vector<std::string> lines_;
    std::size_t cursor_ = 0;
};

// Count before the suffix letter: "04A" with 'A' gives 4.
std::int64_t ChannelCount(const std::string& field, char suffix)
{
    // Case-sensitive: with 'A', "04A" gives 4 and "04a" throws. An empty field also throws, before
    // any digits are parsed.
    const std::string text = platform::Trim(field);
    if (text.empty() || text.back() != suffix)
        throw ERecorderError("");
    return ToInt(std::string_view(text).substr(0, text.size() - 1));
}

// Only the first character counts: "" and "0..." give 0, "1..." gives 1, and anything else throws.
std::uint8_t NominalState(const std::string& y)
{
    if (y.empty() || y[0] == '0')
        return 0;
    if (y[0] == '1')
        return 1;
    throw ERecorderError("Zła wartość w polu \"Nominal state\"");
}

// Fields 0 to 5 are required. A blank or absent B leaves the channel's existing value, and a bad
// Skew silently becomes 0. Min and Max default to the signed 16-bit range.
void ReadAnalog(TAnalogDescr& channel, const Fields& f, unsigned revision,
                const TWarningEvent& onWarning)
{
    channel.ChannelNumber = ToInt32(platform::Trim(Field(f, 0)));
    channel.SetChannelId(Field(f, 1));
    channel.SetPhase(Field(f, 2));
    channel.SetCcbm(Field(f, 3));
    channel.SetUnits(Field(f, 4));
    channel.A = ToReal(Field(f, 5));
    if (f.size() > 6 && !platform::Trim(f[6]).empty())
        channel.B = ToReal(f[6]);
    if (f.size() > 7)
        channel.Skew = platform::StrToFloatDef(platform::Trim(f[7]), 0.0, '.');
    channel.Min = f.size() > 8 ? ToRoundedInt32(f[8]) : -32768;
    channel.Max = f.size() > 9 ? ToRoundedInt32(f[9]) : 32767;
    // For revisions 0 and 1 a missing primary falls back to Max times A: Max 32767 and A 0.001
    // give 32.767. Secondary copies it, so their ratio is 1.
    if (revision <= 1) {
        channel.Primary = f.size() > 10 ? ToReal(f[10]) : channel.Max * channel.A;
        channel.Secondary = channel.Primary;
        channel.PS = 0;
        return;
    }
    channel.Primary = ToReal(Field(f, 10));
    if (channel.Primary == 0.0)
        Warn(onWarning, "Comtrade warning : PrimaryRange=0 for signal " + channel.ChannelId());
    channel.Secondary = ToReal(Field(f, 11));
    if (channel.Secondary == 0.0)
        Warn(onWarning, "Comtrade warning : SecondaryRange=0 for signal " + channel.ChannelId());
    // Field 11 has already been read, so the line holds at least 12 fields. Exactly 12 means the
    // P/S field is absent, and f[12] below is in range.
    if (f.size() == 12)
        throw ERecorderError("Brak informacji - [Primary/Secoundary]");
    const std::string ps = platform::UpperCase(platform::Trim(f[12]));
    if (ps.empty())
        throw ERecorderError("Błędne informacje [Primary/Secoundary] dozwolone parametry to P lub S");
    // Only the upper-cased first letter is checked, so "s" or "Sec" select secondary.
    if (ps[0] == 'P')
        channel.PS = 0;
    else if (ps[0] == 'S')
        channel.PS = 1;
    else
        throw ERecorderError("");
}

// How many fields are required depends on the revision. Revision 0 takes an optional state, 1
// requires it in field 2, and later revisions read phase and ccbm from fields 2 and 3 and the
// state from the last field.
void ReadDigital(TCyfrDescr& channel, const Fields& f, unsigned revision)
{
    channel.ChannelNumber = ToInt32(platform::Trim(Field(f, 0)));
    channel.SetChannelId(Field(f, 1));
    if (revision == 0) {
        // A line without a revision year may still carry the normal state.
        if (f.size() > 2)
            channel.NominalState = NominalState(f[2]);
    } else if (revision == 1) {
        if (f.size() < 3)
            throw ERecorderError("Brak pola \"Nominal state\"");
        channel.NominalState = NominalState(f[2]);
    } else {
        channel.SetPhase(Field(f, 2));
        channel.SetCcbm(Field(f, 3));
        channel.NominalState = NominalState(f.back());
    }
}

// The date and time must be the first two fields of the line; fewer fields throw. The revision
// lets TUsTime pick its layout.
void ReadTime(TUsTime& time, const std::string& line, unsigned revision)
{
    const Fields f = SplitFields(line);
    TUsTime::ParseDate(time, revision, Field(f, 0));
    TUsTime::ParseTime(time, revision, Field(f, 1));
}

// Returns the upper-cased file-type line. Every channel and segment is appended to the recording
// as its line is read.
std::string ReadCfg(TComtrade& recording, SourceList& source, const TWarningEvent& onWarning)
{
    TObFileParam& param = recording.FileParam;
    Fields f = SplitFields(source.ReadLine());
    // Station and device names are cut to at most 64 characters.
    param.StationName = Field(f, 0).substr(0, 64);
    param.DeviceId = Field(f, 1).substr(0, 64);
    // A missing or blank year gives revision 0. An unparseable year, or one outside 0..65535, is
    // taken as 1997: "1999" gives 1999 and "abc" gives 1997.
    if (f.size() == 2 || platform::Trim(f[2]).empty()) {
        param.RevisionYear = 0;
    } else {
        int year = 0;
        param.RevisionYear = platform::TryStrToInt(platform::Trim(f[2]), year) && year >= 0 &&
                                     year <= 65535
                                 ? static_cast<std::uint16_t>(year)
                                 : 1997;
    }
    const unsigned revision = param.RevisionYear;

    // The counts line reads like "6,4A,2D". Negative counts, or counts that do not add up to the
    // total, are rejected.
    f = SplitFields(source.ReadLine());
    const std::int64_t total = ToInt(Field(f, 0));
    const std::int64_t analogs = ChannelCount(Field(f, 1), 'A');
    const std::int64_t digitals = ChannelCount(Field(f, 2), 'D');
    if (analogs < 0 || digitals < 0 || analogs + digitals != total)
        throw ERecorderError("Nie zgadza się ilość kanałów analogowych,cyfrowych i ich suma");

    // Analog lines come before digital lines, each in file order.
    for (std::int64_t i = 0; i < analogs; ++i) {
        const std::string line = source.ReadLine();
        ReadAnalog(recording.Analogs().AddChannel(0), SplitFields(line), revision, onWarning);
    }
    for (std::int64_t i = 0; i < digitals; ++i) {
        const std::string line = source.ReadLine();
        ReadDigital(recording.Digitals().AddChannel(), SplitFields(line), revision);
    }

    // A blank or unparseable frequency falls back to 50.
    param.LineFrequency = platform::StrToFloatDef(source.ReadLine(), 50.0, '.');

    TRateList& rates = recording.Rates();
    // The segment count must be an integer. With 1 or more, each following line gives a rate and
    // an end sample, and a negative rate throws.
    const std::int64_t nrates = ToInt(source.ReadLine());
    if (nrates >= 1) {
        for (std::int64_t i = 0; i < nrates; ++i) {
            f = SplitFields(source.ReadLine());
            TRateDescr& segment = rates.AddRate();
            segment.Rate = ToReal(Field(f, 0));
            if (segment.Rate < 0.0)
                throw ERecorderError(fmt::format("'{}' is not a valid sampling rate", f[0]));
            segment.SetEndSample(ToInt(platform::Trim(Field(f, 1))));
        }
    } else {
        // With a count of 0 or less, one line is still consumed. It gives a single segment with
        // the default rate, plus an end sample when a second field is present.
        f = SplitFields(source.ReadLine());
        TRateDescr& segment = rates.AddRate();
        if (f.size() > 1)
            segment.SetEndSample(ToInt(platform::Trim(f[1])));
    }

    ReadTime(param.StartTime, source.ReadLine(), revision);
    ReadTime(param.TriggerTime, source.ReadLine(), revision);

    const std::string fileType = platform::UpperCase(source.ReadLine());
    recording.SetDataFileFormat(fileType == "ASCII" ? 0 : 1);

    // Both branches above add at least one segment, so item 0 exists. The fallback is one sample
    // period in microseconds: a rate of 1000 gives 1000, and a rate of 0 gives 1.
    const double firstRate = rates.GetItem(0).Rate;
    const double fallback = firstRate != 0.0 ? 1'000'000.0 / firstRate : 1.0;
    double multiplier = 0.0;
    // Short-circuit order matters: a line is consumed only for revisions above 1 that still have
    // lines left. A non-numeric line is consumed all the same and the fallback is used. Older
    // revisions warn only when the first rate is 0.
    if (revision > 1 && !source.AtEnd() &&
        platform::TryStrToFloat(source.ReadLine(), multiplier, '.')) {
        param.TimeMultiplier = multiplier;
    } else {
        if (revision > 1 || firstRate == 0.0)
            Warn(onWarning, "Ostrzeżenie: brak parametru \"TimeMultiplier\" w pliku cfg");
        param.TimeMultiplier = fallback;
    }
    return fileType;
}

// Fixed with `decimals` when that reads back as the same number, else the shortest text that does.
std::string FormatReal(double value, int decimals)
{
    std::string text = FormatFixed(value, decimals);
    double back = 0.0;
    if (platform::TryStrToFloat(text, back, '.') && back == value)
        return text;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Commas inside a field become dots, so no field can split into two when the line is read back.
std::string Join(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            line += ',';
        line += ReplaceCommaWithDot(fields[i]);
    }
    return line;
}

// Writes the segment count line followed by one "rate,end" line per segment. When first and last
// are both -1 the segments are written unchanged; otherwise end samples are made relative to
// first.
void WriteRates(const TComtrade& recording, std::vector<std::string>& lines, std::int64_t last,
                std::int64_t first)
{
    const TRateList& rates = recording.Rates();
    const bool whole = first == -1 && last == -1;
    // With no usable rate, a count of 0 is written followed by "0,n". Here n is the whole sample
    // count, or last - first for a range.
    if (rates.Count() == 0 || (rates.Count() == 1 && rates[0].Rate == 0.0)) {
        lines.push_back("0");
        const std::int64_t count = whole ? recording.GetSampleCount() : last - first;
        lines.push_back("0," + std::to_string(count));
        return;
    }
    if (whole) {
        lines.push_back(std::to_string(rates.Count()));
        for (std::size_t j = 0; j < rates.Count(); ++j)
            lines.push_back(Join({FormatReal(rates[j].Rate, 3), std::to_string(rates[j].EndSample())}));
        return;
    }
    std::vector<std::string> written;
    std::int64_t previous = 0;
    // Worked case with segments ending at 100 and 300, range 50..200: the first gives "rate,50"
    // and the last "rate,150". With range 150..200 the first segment ends before the range and is
    // skipped, and the last gives "rate,50".
    for (std::size_t j = 0; j < rates.Count(); ++j) {
        const TRateDescr& segment = rates[j];
        const bool lastSegment = j + 1 == rates.Count();
        if ((segment.EndSample() > first || lastSegment) && last > previous) {
            // The last segment covers every written sample, also those past its end sample.
            const std::int64_t end =
                lastSegment || segment.EndSample() > last ? last : segment.EndSample();
            written.push_back(Join({FormatReal(segment.Rate, 3), std::to_string(end - first)}));
        }
        previous = segment.EndSample();
    }
    // The count line is built from what was actually written, so it matches the segment lines that
    // follow.
    lines.push_back(std::to_string(written.size()));
    lines.insert(lines.end(), written.begin(), written.end());
}

std::string TimeText(const TUsTime& time, unsigned revision)
{
    if (revision > 1)
        return time.ToString();
    // The 1991 layout puts the month first.
    TUsTime swapped = time;
    // The swap is made on a copy, so the caller's time is left unchanged.
    std::swap(swapped.Day, swapped.Month);
    return swapped.ToString();
}

} // namespace

// Returns a copy with every comma turned into a dot.
std::string ReplaceCommaWithDot(std::string_view text)
{
    std::string copy(text);
    for (char& c : copy)
        if (c == ',')
            c = '.';
    return copy;
}

// For example, 2.5 with 3 decimals gives "2.500".
std::string FormatFixed(double value, int decimals) { return fmt::sprintf("%1.*f", decimals, value); }

std::string ReadCfgFromList(TComtrade& recording, platform::Stream& stream,
                            const TWarningEvent& onWarning)
{
    if (stream.Seek(0, platform::SeekOrigin::Begin) != 0)
        throw ERecorderError(fmt::sprintf("Błąd w %u linii pliku .cfg : %s", 0u, "cannot read"));
    SourceList source(platform::SplitLines(ReadStreamText(stream)));
    // The end sample claims a count; the data parser sizes the recording from what its file
    // holds, so the count stays as it was until then.
    const std::int64_t count = recording.GetSampleCount();
    // Errors deriving from std::exception, including conversion failures, are wrapped with the
    // cursor. That gives the 1-based number of the line being parsed, or 0 if the failure came
    // before the first line.
    try {
        std::string fileType = ReadCfg(recording, source, onWarning);
        recording.SetSampleCount(count);
        return fileType;
    } catch (const std::exception& e) {
        recording.SetSampleCount(count);
        throw ERecorderError(fmt::sprintf("Błąd w %u linii pliku .cfg : %s",
                                          static_cast<unsigned>(source.Cursor()), e.what()));
    }
}

// Any previous content of lines is cleared. The channels written are those passed in, in their
// order, not all channels of the recording.
void WriteCfgToList(const TComtrade& recording, std::vector<std::string>& lines,
                    const std::vector<TCyfrDescr*>& digitals,
                    const std::vector<TAnalogDescr*>& analogs, std::int64_t last,
                    std::int64_t first, std::uint8_t dataFormat)
{
    const TObFileParam& param = recording.FileParam;
    const unsigned revision = param.RevisionYear;
    lines.clear();
    // The revision is zero-padded to four digits: 0 becomes "0000", which reads back as revision
    // 0.
    lines.push_back(fmt::sprintf("%s,%s,%04u", ReplaceCommaWithDot(param.StationName),
                                 ReplaceCommaWithDot(param.DeviceId), revision));
    // Counts are padded to two digits, so 3 analogs are written as "03A".
    lines.push_back(fmt::sprintf("%u,%02uA,%02uD", analogs.size() + digitals.size(), analogs.size(),
                                 digitals.size()));
    for (const TAnalogDescr* a : analogs) {
        std::vector<std::string> f{std::to_string(a->ChannelNumber), a->ChannelId(), a->Phase(),
                                   a->Ccbm(), a->Units(), FormatReal(a->A, 16),
                                   FormatReal(a->B, 16), FormatReal(a->Skew, 16),
                                   std::to_string(a->Min), std::to_string(a->Max)};
        if (revision > 1) {
            f.push_back(FormatReal(a->Primary, 16));
            f.push_back(FormatReal(a->Secondary, 16));
            f.push_back(a->PS == 1 ? "S" : "P");
        } else {
            // Older layouts hold one ratio: Primary 1000 and Secondary 1 give "1000". A zero
            // secondary writes the primary itself.
            const double ratio = a->Secondary != 0.0 ? a->Primary / a->Secondary : a->Primary;
            std::int64_t rounded = 0;
            platform::TryRound(ratio, rounded);
            f.push_back(std::to_string(rounded));
        }
        lines.push_back(Join(f));
    }
    for (const TCyfrDescr* d : digitals) {
        std::vector<std::string> f{std::to_string(d->ChannelNumber), d->ChannelId()};
        if (revision > 1) {
            f.push_back(d->Phase());
            f.push_back(d->Ccbm());
        }
        // Any non-zero state is written as "1".
        f.push_back(d->NominalState ? "1" : "0");
        lines.push_back(Join(f));
    }
    // Zero decimals keep whole frequencies short: 50 gives "50", while 16.7 falls back to "16.7".
    lines.push_back(FormatReal(param.LineFrequency, 0));
    WriteRates(recording, lines, last, first);

    TUsTime start = param.StartTime;
    // The start time moves to the first written sample. Its time in seconds is turned into
    // microseconds, so 0.0125 s shifts the start by 12500 µs. A first of 0, or one outside the
    // recording, leaves it unchanged.
    if (first > 0 && first < recording.GetSampleCount()) {
        std::int64_t shift = 0;
        platform::TryRound(recording.Rates().GetTime(first) * 1'000'000.0, shift);
        start.AddMicroseconds(shift);
    }
    lines.push_back(TimeText(start, revision));
    lines.push_back(TimeText(param.TriggerTime, revision));
    lines.push_back(dataFormat == 0 ? "ASCII" : "BINARY");
    // The multiplier line is written only for revisions above 1, matching the point where the
    // reader looks for it.
    if (revision > 1)
        lines.push_back(FormatReal(param.TimeMultiplier, 12));
}

// Builds the lines through WriteCfgToList and throws if the stream write fails.
void WriteCfgToStream(const TComtrade& recording, platform::Stream& stream,
                      const std::vector<TCyfrDescr*>& digitals,
                      const std::vector<TAnalogDescr*>& analogs, std::int64_t last,
                      std::int64_t first, std::uint8_t dataFormat)
{
    std::vector<std::string> lines;
    WriteCfgToList(recording, lines, digitals, analogs, last, first, dataFormat);
    if (!stream.Write(platform::LinesToText(lines, "\r\n")))
        throw ERecorderError("Cannot write the CFG stream");
}
