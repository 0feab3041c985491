/*
 * Loads and saves the sample data of a COMTRADE recording in the binary and ASCII layouts. The
 * channels and rate segments are expected to be set up already by the configuration reader. Each
 * loader finds the ".DAT" stream among the named streams and sizes the recording. It then resets
 * the sample numbers and fills, per sample, the number, the optional time, the analog raw values
 * and the digital states. Each saver picks its channels and sample range through Select and
 * settles the time multiplier. It then builds the whole file in memory and replaces the stream's
 * contents with it. Missing-value codes are converted between the two layouts on saving.
 */
#include "recorder/ComtradeDataParsers.h"

#include "XmlLight/LangUnit.h"
#include "platform/SysUtils.h"
#include "recorder/Comtrade.h"
#include "recorder/DataFileParsersUnit.h"
#include "recorder/RecorderError.h"
#include "recorder/StreamText.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Written as the stamp when a time cannot be converted. It also serves as the 32-bit limit when
// the multiplier is settled.
constexpr std::uint32_t FailedStamp = 0xFFFFFFFF;
// Missing analog samples: the binary code and the ASCII code.
constexpr std::int32_t BinaryMissing = -32768;
constexpr std::int32_t AsciiMissing = 99999;
// The binary loader reads the records through a buffer of about this size (one record at least).
constexpr std::size_t ChunkBytes = std::size_t{1} << 19;
// Also sizes the stack array of digital words used per tile.
constexpr std::size_t TileRecords = 64;
// What every error of the binary load begins with.
constexpr const char* BinaryLoadError = "TBinaryDataFileParser.LoadDataStream()";

// These helpers read and write little-endian values byte by byte, so the host byte order does not
// matter.
std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void PutLe16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void PutLe32(unsigned char* p, std::uint32_t v)
{
    PutLe16(p, static_cast<std::uint16_t>(v));
    PutLe16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

// Stamp of a sample t seconds after the first written one, in units of the multiplier.
std::uint32_t StampOf(double seconds, double multiplier)
{
    std::int64_t stamp = 0;
    if (multiplier == 0.0 || !platform::TryRound(seconds / multiplier * 1'000'000.0, stamp))
        return FailedStamp;
    return static_cast<std::uint32_t>(stamp);
}

// Holds the channels to save and the half-open sample range first..last-1.
struct Selection {
    std::vector<TAnalogDescr*> analogs;
    std::vector<TCyfrDescr*> digitals;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

Selection Select(const TComtrade& recording, bool useViewRange, bool visibleOnly)
{
    Selection s;
    recording.GetChannels(visibleOnly, s.analogs, s.digitals);
    GetSaveRange(recording, useViewRange, s.first, s.last);
    return s;
}

// Writes the whole buffer from the start and cuts the stream behind it.
void Replace(platform::Stream& stream, std::string_view bytes, const char* who)
{
    if (stream.Seek(0, platform::SeekOrigin::Begin) != 0 || !stream.Write(bytes) ||
        !stream.Truncate())
        throw ERecorderError(std::string(who) + ".SaveDataToStream: cannot write the data stream");
}

// Every byte up to space counts as blank, control characters included.
std::string_view TrimView(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// Like the CFG reader's integer parse, but trims both sides. The value must fit Int, so
// "40000000000" is rejected as an int32.
template <class Int>
Int ParseInt(std::string_view field)
{
    const std::string_view text = TrimView(field);
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    Int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw ERecorderError(fmt::format("'{}' is not a valid integer value", text));
    return value;
}

// The next comma-separated field of a line; throws when the line has no more.
class FieldReader {
public:
    explicit FieldReader(std::string_view line) : rest_(line) {}
    std::string_view Next()
    {
        // index_ is the number of fields already handed out, which the error reports.
        if (done_)
            throw ERecorderError(fmt::format("List index out of bounds ({})", index_));
        ++index_;
        // Fields are short: a plain walk beats a library search call per field.
        std::size_t comma = 0;
        while (comma < rest_.size() && rest_[comma] != ',')
            ++comma;
        const std::string_view field = rest_.substr(0, comma);
        if (comma == rest_.size())
            done_ = true;
        else
            rest_.remove_prefix(comma + 1);
        return field;
    }

private:
    std::string_view rest_;
    int index_ = 0;
    bool done_ = false;
};

// A data line of an ASCII file and its 0-based line index in the file.
struct DataLine {
    std::string_view text;
    std::int64_t index = 0;
};

// The data lines of an ASCII file, which ends at a NUL or a substitute character (0x1A); lines
// end at CR LF, LF or CR, and blank lines carry nothing and are passed over. `dataAfterEnd` tells
// whether anything but blanks and control characters follows that end mark.
std::vector<DataLine> DataLines(std::string_view text, bool& dataAfterEnd)
{
    std::size_t size = 0;
    while (size < text.size() && text[size] != '\0' && text[size] != '\x1A')
        ++size;
    dataAfterEnd = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(size), text.end(),
                               [](char c) { return static_cast<unsigned char>(c) > ' '; });
    text = text.substr(0, size);
    std::vector<DataLine> lines;
    std::int64_t index = 0;
    // The loop stops at the end of the text, so a final line break adds no empty line.
    for (std::size_t start = 0; start < text.size(); ++index) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line = text.substr(start, end - start);
        if (!TrimView(line).empty())
            lines.push_back({line, index});
        // CR LF is one break; a lone CR or LF each end a line.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

void WarnShort(const TWarningEvent& onWarning, std::int64_t held, std::int64_t expected)
{
    Warn(onWarning,
         fmt::format("Comtrade warning : the data file holds {} of {} samples", held, expected));
}

// The message format comes from the language configuration when it has the key, or else from the
// built-in text. It takes the line as %d and the message as %s.
std::string LineErrorText(std::int64_t index, const std::string& message)
{
    std::string format = "Błąd w linii %d pliku *.dat: %s";
    if (const auto* group = LangCfg().FindObject<TXLangGroup>("DateFileParserUnit"))
        if (const TXLangItem* item = group->FindItem("KEY_ERROR_IN_DAT_LINE"))
            format = item->Text;
    try {
        return fmt::sprintf(format, static_cast<long long>(index), message);
    } catch (const fmt::format_error&) {
        return format + " " + std::to_string(index) + " " + message;
    }
}

} // namespace

// The default range is the whole recording, used when the view range is off, when either view
// bound is negative, or when there are no samples. Otherwise both bounds become sample indices
// clamped to 0..count. With 1000 samples and bounds of 1200 and 300, the range becomes 300..1000.
void GetSaveRange(const TComtrade& recording, bool useViewRange, std::int64_t& first,
                  std::int64_t& last)
{
    const std::int64_t count = recording.GetSampleCount();
    first = 0;
    last = count;
    const TViewParam& view = recording.ViewParam;
    if (!useViewRange || view.ViewStart < 0.0 || view.ViewEnd < 0.0 || count == 0)
        return;
    first = std::clamp<std::int64_t>(recording.Rates().GetSampleTime(view.ViewStart), 0, count);
    last = std::clamp<std::int64_t>(recording.Rates().GetSampleTime(view.ViewEnd), 0, count);
    if (last < first)
        std::swap(first, last);
    if (first == last)
        throw ERecorderError("The view range holds no sample");
}

// Changes the recording's own multiplier, which the savers then read back. The first step repairs
// a non-positive or non-finite value; the second raises it so the stamps of first..last-1 fit in
// 32 bits.
void SettleTimeMultiplier(TComtrade& recording, std::int64_t first, std::int64_t last,
                          const TWarningEvent& onWarning)
{
    double& multiplier = recording.FileParam.TimeMultiplier;
    const TRateList& rates = recording.Rates();
    const std::int64_t count = recording.GetSampleCount();
    if (multiplier <= 0.0 || !std::isfinite(multiplier)) {
        Warn(onWarning, "Ostrzeżenie: brak parametru \"TimeMultiplier\" w pliku cfg");
        // The first choice is one period of the first rate: 4000 Hz gives 250. The next is the
        // average spacing over all samples, and the last resort is 1.
        if (rates.Count() > 0 && rates[0].Rate > 0.0)
            multiplier = 1'000'000.0 / rates[0].Rate;
        else if (count > 1)
            multiplier = (rates.GetTime(count - 1) - rates.GetTime(0)) /
                         static_cast<double>(count) * 1'000'000.0;
        if (multiplier <= 0.0 || !std::isfinite(multiplier))
            multiplier = 1.0;
    }
    if (last <= first)
        return;
    const double span = rates.GetTime(last - 1) - rates.GetTime(first);
    // Stamps are taken from the first saved sample, so only the span matters. A span of 10000 s is
    // 1e10 µs; divided by about 4.29e9 that gives about 2.33, which replaces any smaller
    // multiplier.
    const double fits = span * 1'000'000.0 / (FailedStamp - 1.0);
    if (fits > multiplier) {
        Warn(onWarning, fmt::format("Comtrade warning : TimeMultiplier raised to {} so that the "
                                    "time stamps fit in 32 bits",
                                    fits));
        multiplier = fits;
    }
}

// ---- BINARY ----------------------------------------------------------------------------------

const TBinaryDataFileParser& TBinaryDataFileParser::Instance()
{
    // A single function-local instance, built on first use.
    static const TBinaryDataFileParser parser;
    return parser;
}

void TBinaryDataFileParser::LoadDataFromStream(TComtrade& recording, const TStringArray& names,
                                               const TWarningEvent& onWarning,
                                               const TStreamArray& streams) const
{
    platform::Stream* stream = FindStreamByExt(".DAT", names, streams);
    if (!stream)
        throw ERecorderError("TBinaryDataFileParser.LoadDataFromStream: " +
                             ParserText("KEY_DAT_NOT_FOUND"));
    try {
        TAnalogList& analogs = recording.Analogs();
        TCyfrList& digitals = recording.Digitals();
        TRateList& rates = recording.Rates();
        const std::size_t na = analogs.Count();
        const std::size_t nd = digitals.Count();
        // Worked case: each record is a 4-byte sample number, a 4-byte stamp, 2 bytes per analog,
        // and 2 bytes per 16 digitals. 3 analogs and 20 digitals give 2 words and 8 + 6 + 4 = 18
        // bytes.
        const std::size_t nw = (nd + 15) / 16;
        const std::size_t recordSize = 8 + 2 * na + 2 * nw;

        if (stream->Seek(0, platform::SeekOrigin::Begin) != 0)
            throw std::runtime_error("cannot seek the data stream");
        std::int64_t size = stream->Size();
        std::string whole;
        // When the stream cannot tell its size, the stream is read into memory up to
        // kDataReadLimit and decoded from there. Otherwise it is read chunk by chunk.
        if (size < 0) {
            whole = ReadStreamText(*stream, kDataReadLimit);
            size = static_cast<std::int64_t>(whole.size());
        }
        // Integer division drops a trailing partial record.
        const std::int64_t records = size / static_cast<std::int64_t>(recordSize);
        std::int64_t n = rates.GetTotalSamples();
        // Without a sample total from the configuration, every record is loaded. With one, a
        // shorter file warns and loads what it holds, and extra records are not read.
        if (n == 0) {
            n = records;
        } else if (records < n) {
            WarnShort(onWarning, records, n);
            n = records;
        }
        // The recording must be sized and its numbers reset before any sample is stored into it.
        recording.SetSampleCount(n);
        rates.ResetSampleNumbers();

        const bool stamps = rates.UsesTimeStamps();
        double* times = stamps ? rates.MutableTimes() : nullptr;
        const double toSeconds = recording.FileParam.TimeMultiplier / 1'000'000.0;
        // Never more records than the file holds.
        const auto chunkRecords = static_cast<std::size_t>(std::min<std::int64_t>(
            std::max<std::size_t>(1, ChunkBytes / recordSize), n));
        std::vector<unsigned char> buffer(whole.empty() ? chunkRecords * recordSize : 0);
        for (std::int64_t base = 0; base < n;) {
            const std::size_t count =
                static_cast<std::size_t>(std::min<std::int64_t>(chunkRecords, n - base));
            const std::size_t bytes = count * recordSize;
            const unsigned char* data = buffer.data();
            if (!whole.empty()) {
                data = reinterpret_cast<const unsigned char*>(whole.data()) + base * recordSize;
            } else {
                std::size_t got = 0;
                // Reads are repeated until the chunk is full. A read of zero ends the load with
                // the stream's error text, or a generic one if that is empty.
                while (got < bytes) {
                    const std::size_t step = stream->Read(buffer.data() + got, bytes - got);
                    if (step == 0) {
                        const std::string error = stream->ReadError();
                        throw std::runtime_error(error.empty() ? "the data stream ended early" : error);
                    }
                    got += step;
                }
            }
            // Tiles of records small enough to stay in the first-level cache while every
            // channel takes its samples from them.
            for (std::size_t tile = 0; tile < count; tile += TileRecords) {
                const std::size_t rows = std::min(TileRecords, count - tile);
                const unsigned char* tileData = data + tile * recordSize;
                const auto at = static_cast<std::size_t>(base) + tile;
                for (std::size_t r = 0; r < rows; ++r) {
                    const unsigned char* record = tileData + r * recordSize;
                    // A zero sample number keeps the number set by ResetSampleNumbers.
                    if (const std::uint32_t number = Le32(record))
                        rates.SetSampleIndex(static_cast<std::int64_t>(at + r), number);
                    // Times are converted to seconds: stamp 2500 with multiplier 1 gives 0.0025 s.
                    if (times)
                        times[at + r] = Le32(record + 4) * toSeconds;
                }
                for (std::size_t j = 0; j < na; ++j) {
                    TAnalogDescr& channel = analogs[j];
                    const unsigned char* field = tileData + 8 + 2 * j;
                    // Mode 0 channels are filled through their IntSamples array directly; other
                    // modes go through SetRawValue. The int16 cast sign-extends, so 0x8000 becomes
                    // -32768.
                    if (channel.MemoryMode() == 0) {
                        std::int32_t* out = channel.IntSamples.data() + at;
                        for (std::size_t r = 0; r < rows; ++r)
                            out[r] = static_cast<std::int16_t>(Le16(field + r * recordSize));
                    } else {
                        for (std::size_t r = 0; r < rows; ++r)
                            channel.SetRawValue(static_cast<std::int64_t>(at + r),
                                                static_cast<std::int16_t>(Le16(field + r * recordSize)));
                    }
                }
                for (std::size_t w = 0; w < nw; ++w) {
                    const unsigned char* field = tileData + 8 + 2 * na + 2 * w;
                    // Bit b of word w belongs to digital 16w+b. With 20 digitals, word 1 carries
                    // only 4 bits.
                    const std::size_t bits = std::min<std::size_t>(16, nd - 16 * w);
                    std::uint16_t words[TileRecords];
                    // Each word is read once per tile into the stack array, so the bit passes
                    // below reuse it.
                    for (std::size_t r = 0; r < rows; ++r)
                        words[r] = Le16(field + r * recordSize);
                    for (std::size_t b = 0; b < bits; ++b) {
                        std::uint8_t* out = digitals[16 * w + b].Samples.data() + at;
                        for (std::size_t r = 0; r < rows; ++r)
                            out[r] = static_cast<std::uint8_t>(words[r] >> b & 1);
                    }
                }
            }
            base += static_cast<std::int64_t>(count);
        }
    } catch (const ERecorderError& e) {
        throw ERecorderError(std::string(BinaryLoadError) + ": " + e.what());
    } catch (...) {
        RethrowAsRecorderError(BinaryLoadError);
    }
}

void TBinaryDataFileParser::SaveDataToStream(TComtrade& recording, const TStringArray& names,
                                             const TWarningEvent& onWarning,
                                             const TStreamArray& streams, bool useViewRange,
                                             bool visibleOnly) const
{
    // The stream is looked up before any work, so a missing stream fails fast.
    platform::Stream* stream = FindStreamByExt(".DAT", names, streams);
    if (!stream)
        throw ERecorderError("TBinaryDataFileParser.SaveDataToStream: " +
                             ParserText("KEY_DAT_STREAM_NOT_FOUND"));
    const Selection s = Select(recording, useViewRange, visibleOnly);
    SettleTimeMultiplier(recording, s.first, s.last, onWarning);
    const TRateList& rates = recording.Rates();
    const double multiplier = recording.FileParam.TimeMultiplier;
    const std::size_t na = s.analogs.size();
    const std::size_t nw = (s.digitals.size() + 15) / 16;
    const std::size_t recordSize = 8 + 2 * na + 2 * nw;
    // Stamps are taken from the first saved sample, so the first stamp written is 0.
    const double t0 = s.last > s.first ? rates.GetTime(s.first) : 0.0;
    // An ASCII file's missing code is written as the binary one.
    const bool asciiSource = recording.DataFileFormat() == 0;

    // The buffer starts zeroed, so digital bits only need to be OR-ed in.
    std::string out(static_cast<std::size_t>(s.last - s.first) * recordSize, '\0');
    auto* data = reinterpret_cast<unsigned char*>(out.data());
    std::vector<bool> clipped(na, false);
    for (std::int64_t i = s.first; i < s.last; ++i) {
        unsigned char* record = data + static_cast<std::size_t>(i - s.first) * recordSize;
        // Sample numbers restart at 1 for the saved range.
        PutLe32(record, static_cast<std::uint32_t>(i + 1 - s.first));
        PutLe32(record + 4, StampOf(rates.GetTime(i) - t0, multiplier));
        for (std::size_t j = 0; j < na; ++j) {
            std::int32_t raw = BinaryMissing;
            // A value that cannot be read is written as the binary missing code.
            try {
                raw = s.analogs[j]->GetRawValue(i);
            } catch (const ERecorderError&) {
            }
            // Only mode 0 channels have the ASCII missing code converted.
            if (asciiSource && raw == AsciiMissing && s.analogs[j]->MemoryMode() == 0)
                raw = BinaryMissing;
            // Values beyond 16 bits are clamped, with one warning per channel.
            if (raw < -32768 || raw > 32767) {
                if (!clipped[j])
                    Warn(onWarning, "Comtrade warning : values beyond 16 bits clipped for : " +
                                        s.analogs[j]->ChannelId());
                clipped[j] = true;
                raw = std::clamp(raw, -32768, 32767);
            }
            PutLe16(record + 8 + 2 * j, static_cast<std::uint16_t>(raw));
        }
        // Digital k lands in word k/16, byte (k%16)/8 of that little-endian word, bit k%8. For k =
        // 19 that is word 1, byte 0, bit 3, which is bit 3 of the word the loader reads.
        for (std::size_t k = 0; k < s.digitals.size(); ++k)
            if (s.digitals[k]->Samples[static_cast<std::size_t>(i)])
                record[8 + 2 * na + 2 * (k / 16) + (k % 16) / 8] |=
                    static_cast<unsigned char>(1u << (k % 8));
    }
    Replace(*stream, out, "TBinaryDataFileParser");
}

// ---- ASCII -----------------------------------------------------------------------------------

const TAsciiDataFileParser& TAsciiDataFileParser::Instance()
{
    // A single function-local instance, built on first use.
    static const TAsciiDataFileParser parser;
    return parser;
}

void TAsciiDataFileParser::LoadDataFromStream(TComtrade& recording, const TStringArray& names,
                                              const TWarningEvent& onWarning,
                                              const TStreamArray& streams) const
{
    platform::Stream* stream = FindStreamByExt(".DAT", names, streams);
    if (!stream)
        throw ERecorderError("TAsciiDataFileParser.LoadDataFromStream: " +
                             ParserText("KEY_DAT_STREAM_NOT_FOUND"));
    if (stream->Seek(0, platform::SeekOrigin::Begin) != 0)
        throw ERecorderError("TAsciiDataFileParser.LoadDataFromStream: cannot seek the data stream");
    // The whole text is read at once and split into non-blank data lines.
    const std::string text = ReadStreamText(*stream, kDataReadLimit);
    bool dataAfterEnd = false;
    const std::vector<DataLine> lines = DataLines(text, dataAfterEnd);
    const auto n = static_cast<std::int64_t>(lines.size());

    TAnalogList& analogs = recording.Analogs();
    TCyfrList& digitals = recording.Digitals();
    TRateList& rates = recording.Rates();
    const std::size_t na = analogs.Count();
    const std::size_t nd = digitals.Count();
    // A line needs a comma between its fields and a digit in each value field; the recording is
    // sized only up to the first line too short for that, which cannot load.
    const std::size_t shortest = 1 + 2 * (na + nd);
    std::int64_t count = 0;
    // The count stops at the first line that is too short; longer lines after it are not counted.
    while (count < n && lines[static_cast<std::size_t>(count)].text.size() >= shortest)
        ++count;
    // The expected total is taken before SetSampleCount, so the warning below compares against the
    // configuration.
    const std::int64_t expected = rates.GetTotalSamples();
    recording.SetSampleCount(count);
    rates.ResetSampleNumbers();

    const bool stamps = rates.UsesTimeStamps();
    double* times = stamps ? rates.MutableTimes() : nullptr;
    const double toSeconds = recording.FileParam.TimeMultiplier / 1'000'000.0;
    std::vector<std::int32_t> values(na);
    std::vector<std::uint8_t> states(nd);
    for (std::int64_t i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::int64_t line = lines[at].index;
        // A blank sample-number field takes the line's position, starting at 1.
        std::int64_t sampleNumber = i + 1;
        double time = 0.0;
        try {
            FieldReader fields(lines[at].text);
            const std::string_view number = TrimView(fields.Next());
            if (!number.empty())
                sampleNumber = ParseInt<std::int64_t>(number);
            // The stamp field is always consumed to keep the columns aligned. It is parsed only
            // when the rates use stamps, and a bad stamp names the line.
            const std::string_view stamp = fields.Next();
            if (stamps) {
                try {
                    time = static_cast<double>(ParseInt<std::int64_t>(stamp)) * toSeconds;
                } catch (const std::exception& e) {
                    throw ERecorderError(ParserText("KEY_READ_SAMP_TIME") + " " +
                                         std::to_string(line) + " " + ParserText("KEY_ERROR") +
                                         e.what());
                }
            }
            // Values are parsed into temporaries first, so a line that fails stores none of its
            // own fields.
            for (std::size_t j = 0; j < na; ++j)
                values[j] = ParseInt<std::int32_t>(fields.Next());
            for (std::size_t k = 0; k < nd; ++k)
                states[k] = ParseInt<std::int64_t>(fields.Next()) != 0;
            if (i >= count)  // cannot happen: a short line misses a field
                throw ERecorderError("List index out of bounds");
        } catch (const std::exception& e) {
            // Every parse error of the line is rewrapped with the line's 0-based index in the
            // file.
            throw ERecorderError(LineErrorText(line, e.what()));
        }
        rates.SetSampleIndex(i, sampleNumber);
        if (times)
            times[at] = time;
        for (std::size_t j = 0; j < na; ++j)
            analogs[j].SetRawValue(i, values[j]);
        for (std::size_t k = 0; k < nd; ++k)
            digitals[k].Samples[at] = states[k];
    }
    // This warning names the number of lines loaded before the end mark.
    if (dataAfterEnd)
        Warn(onWarning, fmt::format("Comtrade warning : a NUL or Ctrl-Z character ends the data "
                                    "file after {} samples; the data after it is not loaded",
                                    n));
    // Fewer lines than the configuration's total only warn; more lines are loaded in full.
    if (expected > n)
        WarnShort(onWarning, n, expected);
}

void TAsciiDataFileParser::SaveDataToStream(TComtrade& recording, const TStringArray& names,
                                            const TWarningEvent& onWarning,
                                            const TStreamArray& streams,
                                            bool useViewRange, bool visibleOnly) const
{
    const Selection s = Select(recording, useViewRange, visibleOnly);
    SettleTimeMultiplier(recording, s.first, s.last, onWarning);
    const TRateList& rates = recording.Rates();
    const double multiplier = recording.FileParam.TimeMultiplier;
    const double t0 = s.last > s.first ? rates.GetTime(s.first) : 0.0;
    // Sample numbers are rebased so the first saved one is 1 and any gaps are kept: 101, 102 and
    // 105 become 1, 2 and 5.
    const std::int64_t firstNumber = s.last > s.first ? rates.GetSampleIndex(s.first) : 0;
    // A binary file's missing code is written as the ASCII one.
    const bool binarySource = recording.DataFileFormat() == 1;

    std::string out;
    char number[24];
    // Writes integers without a locale into a 24-byte buffer, wide enough for any 64-bit value.
    const auto append = [&](auto value) {
        const auto end = std::to_chars(number, number + sizeof number, value).ptr;
        out.append(number, end);
    };
    for (std::int64_t i = s.first; i < s.last; ++i) {
        const auto at = static_cast<std::size_t>(i);
        append(rates.GetSampleIndex(i) - firstNumber + 1);
        out += ',';
        // A stamp that failed to convert is written as 4294967295.
        append(StampOf(rates.GetTime(i) - t0, multiplier));
        for (const TAnalogDescr* channel : s.analogs) {
            out += ',';
            const std::int32_t raw = channel->GetRawValue(i);
            // Only mode 0 channels have the binary missing code converted.
            append(binarySource && raw == BinaryMissing && channel->MemoryMode() == 0 ? AsciiMissing
                                                                                     : raw);
        }
        for (const TCyfrDescr* channel : s.digitals)
            out += channel->Samples[at] ? ",1" : ",0";
        out += "\r\n";
    }
    // The stream is looked up only after the text is built, so a missing stream fails only at the
    // end.
    platform::Stream* stream = FindStreamByExt(".DAT", names, streams);
    if (!stream)
        throw ERecorderError("TAsciiDataFileParser.SaveDataToStream: " +
                             ParserText("KEY_DAT_STREAM_NOT_FOUND"));
    Replace(*stream, out, "TAsciiDataFileParser");
}
