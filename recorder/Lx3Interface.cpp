/*
 * Reads Lx3.1 and Lx3.2 binary recorder files: a text signature, a header, a variable number of
 * slot records, then sample frames. Load places each record in one of 22 slots by its slot byte.
 * Active slots 0..15 become analog channels whose frame columns follow ColumnOrder, and active
 * slots 16..21 become digital channels packed into one trailing word per frame. The header's
 * period sets the rate and the trigger shift. The frame loop checks marker bits and drops one word
 * at a time to resynchronise; it fails when too many frames are missing or more than one repair
 * was needed.
 */
#include "recorder/Lx3Interface.h"

#include "platform/SysUtils.h"
#include "recorder/ByteFields.h"
#include "recorder/Comtrade.h"
#include "recorder/DataFileParsersUnit.h"
#include "recorder/RecorderError.h"

#include <fmt/printf.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr std::string_view Signature31 = "[Dane w formacie Lx3.1]";
constexpr std::string_view Signature32 = "[Dane w formacie Lx3.2]";
constexpr std::size_t Slots = 22;
constexpr std::size_t RecordSize = 180;

// Column order of the analog slots (1-based slot numbers).
constexpr std::array<int, 16> ColumnOrder = {1, 7, 13, 2, 8, 14, 3, 9, 15, 4, 10, 16, 5, 11, 6, 12};

const std::array<const char*, 20> SensorNames = {
    "puste", "Typ1",  "Typ2",  "Typ3",  "Typ4",  "Typ5",      "Typ6",    "NoName",   "Typ8",     "Typ9",
    "Typ10", "Typ11", "Typ12", "Typ13", "Typ14", "Typ15",     "Typ16",   "Automatic", "Lx2File", "MAthData",
};

struct Slot {
    std::string record;  // RecordSize bytes, all zero when the slot has no record
    // The word index of the slot within a frame, set only for active analog slots.
    int column = -1;
    // A slot is active when the first byte of its record is non-zero.
    bool Active() const { return bytes::U8(record, 0) != 0; }
};

[[noreturn]] void ReadError() { throw ERecorderError("Stream read error"); }

// Unlike bytes::ReadBlock alone, a short read here throws.
std::string ReadExactly(platform::Stream& stream, std::size_t count)
{
    std::string block = bytes::ReadBlock(stream, count);
    if (block.size() < count)
        ReadError();
    return block;
}

[[noreturn]] void UnknownHeader() { throw ERecorderError(ParserText("KEY_UNKNOWN_FILE_HEADER")); }

} // namespace

std::string Lx3SensorName(unsigned type)
{
    // Types past the table get a generated name, so 25 gives "Typ25".
    return type < SensorNames.size() ? SensorNames[type] : "Typ" + std::to_string(type);
}

const TLx3Interface& TLx3Interface::Instance()
{
    static const TLx3Interface instance;
    return instance;
}

std::string TLx3Interface::GetDescription() const { return ParserText("KEY_LX3_DESC"); }

bool TLx3Interface::CanRead(platform::Stream& stream, const TWarningEvent&) const
{
    try {
        if (stream.Seek(0, platform::SeekOrigin::Begin) != 0)
            return false;
        // Both signatures have the same length, so one read serves both.
        const std::string signature = bytes::ReadBlock(stream, Signature31.size());
        return signature == Signature31 || signature == Signature32;
    } catch (...) {
        return false;
    }
}

void TLx3Interface::Load(TComtrade& recording, const TStringArray&, const TWarningEvent&,
                         const TStreamArray& streams, const std::string&) const
try {
    if (streams.empty() || !streams[0])
        UnknownHeader();
    platform::Stream& stream = *streams[0];
    std::string signature;
    if (stream.Seek(0, platform::SeekOrigin::Begin) == 0)
        signature = bytes::ReadBlock(stream, Signature31.size());
    const bool v31 = signature == Signature31;
    if (!v31 && signature != Signature32)
        UnknownHeader();

    // The 3.1 header is 117 bytes; zero-padding it to 317 lets both versions be read at the same
    // offsets, with fields past 117 reading as zero.
    std::string header = ReadExactly(stream, v31 ? 117 : 317);
    header.resize(317, '\0');
    std::array<Slot, Slots> slots;
    for (Slot& slot : slots)
        slot.record.assign(RecordSize, '\0');
    bool unknown = false;
    // The record count is the sum of the first two header words.
    const unsigned records = bytes::U16le(header, 0) + bytes::U16le(header, 2);
    for (unsigned i = 0; i < records; ++i) {
        std::string record = ReadExactly(stream, v31 ? 122 : RecordSize);
        // A 3.1 record is 122 bytes, so it is padded to RecordSize and the double at 122 is set to
        // 1.0. This gives a factor of 1 in the calculation of A below.
        if (v31) {
            record.resize(RecordSize, '\0');
            const auto one = std::bit_cast<std::uint64_t>(1.0);
            for (int b = 0; b < 8; ++b)
                record[122 + b] = static_cast<char>(one >> 8 * b);
        }
        const unsigned slot = bytes::U8(record, 1);
        // A slot byte of 22 or more rejects the file only after all records are read. A later
        // record for the same slot replaces an earlier one.
        if (slot >= Slots)
            unknown = true;
        else
            slots[slot].record = std::move(record);
    }
    const double period = bytes::F32le(header, 4);
    // Writing the test as !(period > 0.0) also rejects NaN.
    if (unknown || !(period > 0.0) || !std::isfinite(period))
        UnknownHeader();

    // Frame columns: the active analog slots in column order, then one word of digital inputs.
    std::size_t analogCount = 0;
    // ColumnOrder lists 1-based slot numbers, so with only slots 1, 2 and 7 active, slot 1 takes
    // column 0, slot 7 column 1 and slot 2 column 2.
    for (int number : ColumnOrder)
        if (slots[number - 1].Active())
            slots[number - 1].column = static_cast<int>(analogCount++);
    bool anyDigital = false;
    for (std::size_t s = 16; s < Slots; ++s)
        anyDigital = anyDigital || slots[s].Active();
    const std::size_t frameWords = analogCount + (anyDigital ? 1 : 0);
    if (frameWords == 0)
        UnknownHeader();
    const std::size_t frameBytes = 2 * frameWords;

    const std::int64_t count = bytes::U32le(header, 8);
    const std::int64_t remaining = bytes::Remaining(stream);
    // Up to two frames may be missing: with a count of 100 and 6-byte frames, 588 bytes (98
    // frames) pass and 582 bytes (97 frames) throw.
    if (remaining >= 0 && remaining / static_cast<std::int64_t>(frameBytes) < count - 2)
        throw ERecorderError(ParserText("KEY_UNEXPECTED_EOD"));

    TObFileParam& p = recording.FileParam;
    p.StationName = bytes::ShortString(header, 36, 64);
    p.DeviceId = "LX3";
    p.RevisionYear = 1997;
    p.LineFrequency = 50.0;
    try {
        // If SetDateTime throws, the load continues with a default start time instead of failing.
        p.StartTime.SetDateTime(bytes::F64le(header, 28));
    } catch (const ERecorderError&) {
        p.StartTime = TUsTime();  // a start time the file does not hold a valid value for
    }
    p.TriggerTime = p.StartTime;
    // A shift past any calendar date leaves the trigger at the start.
    std::int64_t triggerMs = 0;
    // The shift is the header's sample index times the period: 500 at 0.1 gives 50, added as 50000
    // microseconds. The bound keeps the multiplication by 1000 from overflowing.
    if (platform::TryRound(bytes::U32le(header, 20) * period, triggerMs) &&
        triggerMs < INT64_MAX / 1000)
        p.TriggerTime.AddMicroseconds(triggerMs * 1000);
    p.TimeMultiplier = 1000.0 * period;
    TRateDescr& segment = recording.Rates().AddRate();
    // A period of 0.1 gives a rate of 10000 and a TimeMultiplier of 100.
    segment.Rate = 1000.0 / period;
    segment.SetEndSample(count);

    struct AnalogColumn {
        TAnalogDescr* channel;
        std::size_t column;
    };
    struct DigitalBit {
        TCyfrDescr* channel;
        unsigned mask;
    };
    std::vector<AnalogColumn> analogs;
    std::vector<DigitalBit> digitals;
    for (std::size_t s = 0; s < 16; ++s) {
        const Slot& slot = slots[s];
        if (!slot.Active())
            continue;
        const std::string_view r = slot.record;
        TAnalogDescr& a = recording.Analogs().AddChannel(0);
        // The id joins the sensor name from byte 5 and the 1-based slot number, so type 1 in slot
        // 0 gives "Typ1_1".
        a.SetChannelId(Lx3SensorName(bytes::U8(r, 5)) + "_" + std::to_string(s + 1));
        a.SetCcbm(bytes::ShortString(r, 56, 40));
        a.SetUnits(bytes::ShortString(r, 97, 8));
        a.Secondary = bytes::F64le(r, 40);
        a.Primary = a.Secondary * bytes::F64le(r, 106);
        a.Min = -32768;
        a.Max = 32767;
        // A Secondary of 10 with a factor of 1 gives A = 10/32768 per count. B is -2 times the
        // signed value at offset 10, in units of A.
        a.A = a.Secondary * bytes::F64le(r, 122) / 32768;
        a.B = -2.0 * bytes::I32le(r, 10) * a.A;
        a.PS = 1;
        a.PenColor = bytes::U32le(r, 114);
        a.BackgroundColor = bytes::U32le(r, 118);
        analogs.push_back({&a, static_cast<std::size_t>(slot.column)});
    }
    for (std::size_t s = 16; s < Slots; ++s) {
        const Slot& slot = slots[s];
        if (!slot.Active())
            continue;
        const std::string_view r = slot.record;
        TCyfrDescr& d = recording.Digitals().AddChannel();
        d.SetChannelId("D_" + std::to_string(s + 1));
        d.SetCcbm(bytes::ShortString(r, 56, 40));
        d.NominalState = 0;
        d.PenColor = bytes::U32le(r, 114);
        d.BackgroundColor = bytes::U32le(r, 118);
        // Digital slots 16..21 use bits 1..6 of the digital word: slot 16 has mask 2 and slot 21
        // mask 64.
        digitals.push_back({&d, 1u << (s - 15)});
    }
    recording.SetSampleCount(count);

    // A good frame has bit 0 set in its first word and clear in every other word.
    const auto good = [&](const std::string& f) {
        if (!(bytes::U16le(f, 0) & 1))
            return false;
        for (std::size_t w = 1; w < frameWords; ++w)
            if (bytes::U16le(f, 2 * w) & 1)
                return false;
        return true;
    };
    std::int64_t s = 0;
    unsigned repairs = 0;
    while (s < count) {
        std::string frame = bytes::ReadBlock(stream, frameBytes);
        bool shortRead = frame.size() < frameBytes;
        frame.resize(frameBytes, '\0');
        bool leave = false;
        while (!good(frame)) {
            // Every failed check counts as a repair, including the one that ends the scan on a
            // short read.
            ++repairs;
            if (shortRead) {
                leave = true;
                break;
            }
            // Resynchronise: drop the first word and take one more.
            frame.erase(0, 2);
            // One word is read per step, so the frame stays frameBytes long. Zeros pad a short
            // read, and the sample loop ends afterwards either way.
            std::string more = bytes::ReadBlock(stream, 2);
            shortRead = more.size() < 2;
            more.resize(2, '\0');
            frame += more;
        }
        // A frame completed with padding is never stored.
        if (leave || shortRead)
            break;
        const auto at = static_cast<std::size_t>(s);
        for (const AnalogColumn& a : analogs)
            a.channel->IntSamples[at] = bytes::I16le(frame, 2 * a.column);
        const unsigned word = bytes::U16le(frame, 2 * analogCount);
        for (const DigitalBit& d : digitals)
            d.channel->Samples[at] = (word & d.mask) != 0;
        ++s;
    }
    // This uses the same two-frame tolerance as the length check made before allocating.
    if (s < count - 2)
        throw ERecorderError(ParserText("KEY_UNEXPECTED_EOD"));
    // A single resynchronisation is tolerated; two or more fail the load, with the count in the
    // message.
    if (repairs >= 2)
        throw ERecorderError(fmt::sprintf(ParserText("KEY_DMG_FIX_CNT"), repairs));
} catch (...) {
    // Any exception from the body goes through RethrowAsRecorderError with the method name.
    RethrowAsRecorderError("TLx3Interface.Load");
}
