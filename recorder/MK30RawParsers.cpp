/*
 * Loads the data file of two MK30 OP recordings whose channels a CFG has already described. Fault
 * data is packets of 16-bit big-endian words framed by a start bit; trend data is fixed records
 * that begin with '#' and a running counter. Both parsers find the .DAT with ReadDat and count the
 * samples the file holds. They compare that count with the end sample of the first rate segment
 * and warn on a shortfall. Then CheckUnfilled refuses the load if channels the file cannot fill
 * would take too much memory, and only after that is the sample count set and the samples copied.
 */
#include "recorder/MK30RawParsers.h"

#include "recorder/ByteFields.h"
#include "recorder/CmtrDebug.h"
#include "recorder/Comtrade.h"
#include "recorder/DataFileParsersUnit.h"
#include "recorder/RecorderError.h"
#include "recorder/StreamText.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// How far FindPacketStart and MeasureDamagedPacket look for a start bit; a fault file shorter than
// this many words is refused.
constexpr std::size_t SearchWords = 40;
constexpr int Modules = 12;
constexpr int Inputs = 15;
// Packet word j goes to the j-th of these channel numbers that the CFG holds: word 0 to channel 1,
// word 1 to channel 7, and so on, with absent numbers skipped.
constexpr std::array<int, 18> AnalogPacketOrder = {1, 7, 13, 2, 8, 14, 3, 9, 15,
                                                   4, 10, 16, 5, 11, 17, 6, 12, 18};

std::string ReadDat(const char* who, const TStringArray& names, const TStreamArray& streams,
                    std::string& name)
{
    // The stream at the index of the first name with a .DAT extension is the one read.
    const int index = FindFileByExt(".DAT", names);
    platform::Stream* stream =
        index >= 0 && static_cast<std::size_t>(index) < streams.size() ? streams[index] : nullptr;
    if (!stream)
        throw ERecorderError(std::string(who) + ".LoadDataFromStream: " +
                             ParserText("KEY_DAT_STREAM_NOT_FOUND"));
    name = names[static_cast<std::size_t>(index)];
    if (stream->Seek(0, platform::SeekOrigin::Begin) != 0)
        throw ERecorderError(std::string(who) + ".LoadDataFromStream: cannot seek the data stream");
    return ReadStreamText(*stream, kDataReadLimit);
}

// File name without folder and extension.
std::string BareName(const std::string& path)
{
    // "C:\rec\a.b.dat" gives "a.b"; only the last extension is removed.
    const auto slash = path.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

double Seconds(std::int64_t samples, double rate)
{
    return rate > 0.0 ? static_cast<double>(samples) / rate : 0.0;
}

// The words of an MKK_RAW file, big-endian, with a read position in bytes.
class WordReader {
public:
    explicit WordReader(std::string_view data) : data_(data) {}
    std::size_t Position() const { return pos_; }
    // Positions past the end clamp to the end, so Left never underflows.
    void Seek(std::size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }
    std::size_t Left() const { return data_.size() - pos_; }
    std::size_t Size() const { return data_.size(); }

    // Reads words until one has the packet-start bit; false after SearchWords without one.
    bool FindPacketStart()
    {
        // On success the position is just past the start word, whose index CurrentWordIndex then
        // gives.
        for (std::size_t i = 0; i < SearchWords; ++i) {
            if (Left() < 2) {
                pos_ = data_.size();
                return false;
            }
            const unsigned word = bytes::U16be(data_, pos_);
            pos_ += 2;
            if (word & 1)
                return true;
        }
        return false;
    }
    std::size_t CurrentWordIndex() const { return pos_ / 2 - 1; }

    // From `at`: the index, among the up to SearchWords words after the first, of the first
    // with the start bit; -1 when none or the first word is missing.
    int MeasureDamagedPacket(std::size_t at) const
    {
        if (at + 2 > data_.size())
            return -1;
        for (std::size_t i = 0; i < SearchWords; ++i) {
            const std::size_t p = at + 2 + 2 * i;
            if (p + 2 > data_.size())
                return -1;
            if (bytes::U16be(data_, p) & 1)
                return static_cast<int>(i);
        }
        return -1;
    }

    // One packet of `length` words (missing ones 0); the number of bytes read.
    std::size_t ReadPacket(std::uint16_t* words, std::size_t length)
    {
        // got counts whole words only. With length 4 and 5 bytes left, words 0 and 1 are read, 2
        // and 3 become 0, and 5 is returned.
        const std::size_t got = std::min(2 * length, Left()) / 2 * 2;
        for (std::size_t w = 0; w < length; ++w)
            words[w] = 2 * w < got ? bytes::U16be(data_, pos_ + 2 * w) : 0;
        const std::size_t taken = std::min(2 * length, Left());
        pos_ += taken;
        return taken;
    }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

bool PacketValid(const std::uint16_t* words, std::size_t length)
{
    // A packet is valid only when its first word alone has bit 0 set.
    if (!(words[0] & 1))
        return false;
    for (std::size_t w = 1; w < length; ++w)
        if (words[w] & 1)
            return false;
    return true;
}

void FillDamaged(std::uint16_t* words, std::size_t length, bool high, std::size_t n)
{
    for (std::size_t w = 0; w < length; ++w)
        words[w] = w < n ? (high ? 30000 : 35536) : (high ? 0xFFFF : 0);
}

// Channels that the data file never fills still take a sample per record. A CFG may name far
// more of them than a data file of this kind can fill; such a load is refused before sizing
// when they would take more than a small multiple of the data file.
void CheckUnfilled(const char* who, const TComtrade& recording, std::size_t records,
                   std::size_t dataSize, const std::vector<bool>& analogFilled,
                   const std::vector<bool>& digitalFilled)
{
    // A 1 MB data file gets the 32 MiB floor; ten unfilled mode-0 analogs cost 40 bytes a record,
    // so more than 838860 records are refused.
    constexpr std::size_t Floor = std::size_t{32} << 20;
    constexpr std::size_t PerDataByte = 16;
    std::size_t perRecord = 0, unfilled = 0;
    for (std::size_t j = 0; j < analogFilled.size(); ++j)
        if (!analogFilled[j]) {
            // An unfilled analog costs 4 bytes a sample in memory mode 0 and 8 otherwise; an
            // unfilled digital costs 1.
            perRecord += recording.Analogs()[j].MemoryMode() == 0 ? sizeof(std::int32_t)
                                                                  : sizeof(double);
            ++unfilled;
        }
    for (bool filled : digitalFilled)
        if (!filled) {
            ++perRecord;
            ++unfilled;
        }
    const std::size_t limit = std::max(Floor, PerDataByte * dataSize);
    // Dividing the limit instead of multiplying the record count keeps the test free of overflow.
    if (perRecord != 0 && records > limit / perRecord)
        throw ERecorderError(fmt::format(
            "{}.LoadDataFromStream: the data file fills {} of the {} channels; the {} others "
            "would take {} MB for its {} samples",
            who, analogFilled.size() + digitalFilled.size() - unfilled,
            analogFilled.size() + digitalFilled.size(), unfilled,
            static_cast<double>(perRecord) * static_cast<double>(records) / 1e6, records));
}

} // namespace

const TMK30OPFaultDataFileParser& TMK30OPFaultDataFileParser::Instance()
{
    static const TMK30OPFaultDataFileParser parser;
    return parser;
}

void TMK30OPFaultDataFileParser::LoadDataFromStream(TComtrade& recording, const TStringArray& names,
                                                    const TWarningEvent& onWarning,
                                                    const TStreamArray& streams) const
{
    std::string datName;
    const std::string data = ReadDat("TMK30OPFaultDataFileParser", names, streams, datName);
    const bool debug = ReadCmtrDebug() > 0;
    TAnalogList& analogs = recording.Analogs();
    TCyfrList& digitals = recording.Digitals();
    const std::size_t na = analogs.Count();

    // Present modules, ascending, and the digital channel of each module input.
    std::array<std::array<int, Inputs + 1>, Modules> digitalMap;
    // -1 marks an input with no channel; column 0 is never set, since inputs run from 1.
    for (auto& row : digitalMap)
        row.fill(-1);
    std::array<bool, Modules> present{};
    for (std::size_t k = 0; k < digitals.Count(); ++k) {
        const int number = digitals[k].ChannelNumber;
        // Channel number 305 is module 3, input 5; a module counts as present even when its input
        // is out of range.
        const int module = number / 100, input = number % 100;
        if (module >= 1 && module <= Modules) {
            present[static_cast<std::size_t>(module - 1)] = true;
            if (input >= 1 && input <= Inputs)
                digitalMap[static_cast<std::size_t>(module - 1)][static_cast<std::size_t>(input)] =
                    static_cast<int>(k);
        }
    }
    std::vector<int> moduleList;
    for (int m = 0; m < Modules; ++m)
        if (present[static_cast<std::size_t>(m)])
            moduleList.push_back(m);

    const auto incorrect = [&] { Warn(onWarning, ParserText("KEY_INCORRECT_DAT_FILE")); };
    if (data.size() / 2 < SearchWords)
        return incorrect();

    WordReader reader(data);
    std::size_t length = 0;
    std::vector<std::uint16_t> packets;  // records of `length` words, one after the other
    std::size_t records = 0;
    std::vector<std::size_t> damaged;  // records read from damaged or incomplete packets
    // Each pass syncs on a start bit, then reads whole packets until one is damaged or the data
    // ends.
    while (reader.Left() >= 2) {
        if (!reader.FindPacketStart())
            return incorrect();
        const std::size_t start = reader.CurrentWordIndex();
        // The first packet length is the distance between the first two start words, for example
        // 19 for starts at words 0 and 19.
        if (length == 0) {
            if (!reader.FindPacketStart())
                return incorrect();
            length = reader.CurrentWordIndex() - start;
        }
        // Rewinds to the start word so the packet is read from its first word.
        reader.Seek(2 * start);
        for (;;) {
            if (reader.Left() == 0)
                break;  // a record that would receive no byte is not made
            const std::size_t noted = reader.Position();
            // The array grows one record at a time, so records cut short still take a full row of
            // words.
            packets.resize((records + 1) * length);
            std::uint16_t* words = packets.data() + records * length;
            const std::size_t got = reader.ReadPacket(words, length);
            ++records;
            if (got == 2 * length && PacketValid(words, length))
                continue;
            // A damaged packet is still kept as a record, and its index is noted.
            damaged.push_back(records - 1);
            // A short packet can only be the last, so framing stops there.
            if (got < 2 * length)
                break;
            // In debug mode two marker records follow each damaged one, and their position goes
            // out as a warning.
            if (debug) {
                packets.resize((records + 2) * length);
                FillDamaged(packets.data() + records * length, length, false, na);
                FillDamaged(packets.data() + (records + 1) * length, length, true, na);
                records += 2;
                const std::size_t offset = records * 2 * length;
                Warn(onWarning,
                     fmt::sprintf("Uszkodzenie PrbNr=%u PktLen=%u/%u FileOffset=%u:0x%x:%.1f%%\\e",
                                  records, reader.MeasureDamagedPacket(noted), length, offset, offset,
                                  offset * 100.0 / static_cast<double>(reader.Size())));
            }
            // The outer loop resyncs from just after the damaged packet.
            break;
        }
    }
    if (records == 0)
        return incorrect();

    TRateDescr& segment = recording.Rates().GetItem(0);
    std::int64_t end = segment.EndSample();
    if (end == 0)
        end = static_cast<std::int64_t>(records);  // no end sample given: what the file holds
    const auto count = static_cast<std::int64_t>(records);
    // Up to 4 missing samples pass without a warning.
    if (end > count + 4) {
        const bool interrupted =
            recording.Inf.ReadBool("Murvastine RecAttribs", "Interrupted", false);
        Warn(onWarning, fmt::sprintf(ParserText(interrupted ? "KEY_CANCELLED_REC" : "KEY_CORRUPTED_REC"),
                                     BareName(datName), Seconds(end, segment.Rate),
                                     Seconds(count, segment.Rate)));
    }
    std::vector<TAnalogDescr*> order;
    std::vector<bool> analogFilled(na, false), digitalFilled(digitals.Count(), false);
    for (int number : AnalogPacketOrder) {
        std::size_t holder = na;
        for (std::size_t j = 0; j < na; ++j)
            if (analogs[j].ChannelNumber == number)
                holder = j;
        if (holder == na)
            continue;
        // Only the first `length` channels in packet order get words; a number found twice takes
        // the last holder.
        if (order.size() < length)
            analogFilled[holder] = true;
        order.push_back(&analogs[holder]);
    }
    // Module k's digital word sits at index na + k, after one word per CFG analog.
    for (std::size_t k = 0; k < moduleList.size() && na + k < length; ++k)
        for (int index : digitalMap[static_cast<std::size_t>(moduleList[k])])
            if (index >= 0)
                digitalFilled[static_cast<std::size_t>(index)] = true;
    // The check uses the sample count that will be kept, not the full file.
    CheckUnfilled("TMK30OPFaultDataFileParser", recording,
                  std::min(records, static_cast<std::size_t>(end)), data.size(), analogFilled,
                  digitalFilled);

    // A file longer than the end sample is cut to it; a shorter one moves the end back.
    if (end > count)
        segment.SetEndSample(count);
    else
        records = static_cast<std::size_t>(end);
    recording.SetSampleCount(static_cast<std::int64_t>(records));
    // damaged is ascending, so lower_bound counts the damaged records that stay after the cut.
    if (const auto kept = std::lower_bound(damaged.begin(), damaged.end(), records) - damaged.begin())
        Warn(onWarning, fmt::format("Comtrade warning : {} of {} samples come from damaged packets",
                                    kept, records));
    if (debug)
        Warn(onWarning, fmt::sprintf("Podsumowanie PrbCnt=%u PktLen=%u\\e", records, length));

    for (std::size_t i = 0; i < records; ++i) {
        const std::uint16_t* words = packets.data() + i * length;
        for (std::size_t j = 0; j < order.size() && j < na && j < length; ++j)
            order[j]->IntSamples[i] = static_cast<std::int16_t>(words[j]);
        for (std::size_t k = 0; k < moduleList.size() && na + k < length; ++k) {
            const unsigned word = words[na + k];
            const auto& map = digitalMap[static_cast<std::size_t>(moduleList[k])];
            // Bit 0 is left out because PacketValid reserves it for the packet start; inputs 1 to
            // 15 use bits 1 to 15.
            for (int c = 1; c <= Inputs; ++c)
                if (map[static_cast<std::size_t>(c)] >= 0)
                    digitals[static_cast<std::size_t>(map[static_cast<std::size_t>(c)])].Samples[i] =
                        (word >> c & 1) != 0;
        }
    }
}

const TMK30OPTrendDataFileParser& TMK30OPTrendDataFileParser::Instance()
{
    static const TMK30OPTrendDataFileParser parser;
    return parser;
}

void TMK30OPTrendDataFileParser::LoadDataFromStream(TComtrade& recording, const TStringArray& names,
                                                    const TWarningEvent& onWarning,
                                                    const TStreamArray& streams) const
{
    std::string datName;
    const std::string data = ReadDat("TMK30OPTrendDataFileParser", names, streams, datName);
    TAnalogList& analogs = recording.Analogs();
    const std::size_t na = analogs.Count();
    // A 2-byte head, '#' and a counter byte, then one word per analog: 10 bytes for 4 analogs.
    const std::size_t recordSize = 2 * (na + 1);
    constexpr std::size_t Aligned = 30;
    // With 4 analogs, a 300-byte file holds exactly the 30 records needed.
    if (data.size() / recordSize < Aligned) {
        Warn(onWarning, fmt::format("Comtrade warning : the data file holds {} records, fewer than "
                                    "the {} that show where they start; none loaded",
                                    data.size() / recordSize, Aligned));
        return;
    }

    // Records from `offset` that are whole, begin with '#' and count on by one.
    const auto run = [&](std::size_t offset, std::size_t limit) {
        std::size_t n = 0;
        unsigned counter = 0;
        for (std::size_t at = offset; n < limit && at + recordSize <= data.size(); at += recordSize, ++n) {
            if (data[at] != '#')
                break;
            const unsigned next = bytes::U8(data, at + 1);
            if (n > 0 && next != ((counter + 1) & 0xFF))
                break;
            counter = next;
        }
        return n;
    };
    std::size_t offset = 0;
    bool found = false;
    // Tries every word offset within one record for a first run of 30.
    for (std::size_t s = 0; s <= na && !found; ++s)
        if (run(2 * s, Aligned) == Aligned) {
            offset = 2 * s;
            found = true;
        }
    if (!found) {
        Warn(onWarning, ParserText("KEY_INCORRECT_DAT_FILE"));
        return;
    }
    // The full run from the offset is loaded; anything after the first break is left out.
    const std::size_t n = run(offset, SIZE_MAX);
    TRateDescr& segment = recording.Rates().GetItem(0);
    const std::int64_t end = segment.EndSample();
    const auto count = static_cast<std::int64_t>(n);
    if (end > count + 4)
        Warn(onWarning, fmt::sprintf(ParserText("KEY_CORRUPTED_REC2"), Seconds(end, segment.Rate),
                                     Seconds(count, segment.Rate)));
    // Counts whole records after the offset, to report those beyond the run and why the run ended.
    if (const std::size_t whole = (data.size() - offset) / recordSize; whole > n) {
        const std::size_t at = offset + n * recordSize;
        Warn(onWarning, fmt::format("Comtrade warning : {} of the {} records of the data file left "
                                    "out: record {} {}",
                                    whole - n, whole, n,
                                    data[at] != '#' ? "does not start with '#'"
                                                    : "breaks the record counter"));
    }
    // Trend data fills every analog and no digital.
    CheckUnfilled("TMK30OPTrendDataFileParser", recording, n, data.size(),
                  std::vector<bool>(na, true), std::vector<bool>(recording.Digitals().Count(), false));
    // Unlike the fault parser, the end sample always becomes the run length, even when the header
    // gave fewer.
    segment.SetEndSample(count);
    recording.SetSampleCount(count);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = offset + i * recordSize;
        for (std::size_t j = 0; j < na; ++j)
            analogs[j].SetRawValue(static_cast<std::int64_t>(i),
                                   static_cast<std::int16_t>(bytes::U16be(data, at + 2 + 2 * j)));
    }
}
