/*
 * Reads NUA-1 event files, which are a sequence of fixed 4092-byte blocks, each holding one
 * recording and ending in a 16-bit check sum. CanRead walks every whole block and checks its sum.
 * Load picks one block, either from the selection text or by asking through the shared input query
 * that SetNua1InputQuery sets. It then fills the recording's header, one 1000 Hz segment, three
 * analog channels and eight digital channels from that block. Failures are raised through Fail or
 * RethrowAsRecorderError, so only ERecorderError leaves Load.
 */
#include "recorder/Nua1Interface.h"

#include "platform/SysUtils.h"
#include "recorder/ByteFields.h"
#include "recorder/Comtrade.h"
#include "recorder/DataFileParsersUnit.h"
#include "recorder/RecorderError.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>

namespace {

// All byte offsets used below point into one block: the name at 8, the scales at 56 and 58, the Ns
// value at 66, the trigger delay at 88 and the samples from 90.
constexpr std::size_t BlockSize = 4092;
constexpr std::size_t Samples = 1000;
// 1000 samples of two 16-bit words each fill 90 + 4 * 1000 = 4090 bytes, which ends exactly where
// the two-byte check sum begins.
constexpr std::size_t SamplesAt = 90;

// Holds the question Load asks; SetNua1InputQuery replaces it. A default-constructed query is
// empty, and Load fails when it has to ask with an empty one.
TInputQuery& Query()
{
    static TInputQuery query;
    return query;
}

// The block must be at least BlockSize bytes. The 16-bit wraparound takes the sum of the first
// 4090 bytes modulo 65536, and the result is compared with the little-endian word in the last two
// bytes.
bool SumMatches(std::string_view block)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < BlockSize - 2; ++i)
        sum = static_cast<std::uint16_t>(sum + bytes::U8(block, i));
    return sum == bytes::U16le(block, BlockSize - 2);
}

// The packed date and time; a value that is no date gives time 0.
TUsTime DecodeNuaDateTime(std::string_view block)
{
    // These are bit fields of three little-endian words. The date word holds the year from 1980 in
    // bits 9 up, the month in bits 5 to 8 and the day in bits 0 to 4. The time word holds the hour
    // in bits 6 to 10 and the minute in bits 0 to 5. The seconds word holds seconds in bits 10 up
    // and milliseconds in the low ten bits. For example, 0x2A21 gives 21 + 1980 = 2001, month 1,
    // day 1. Make rejects any out-of-range field, such as milliseconds above 999.
    const unsigned date = bytes::U16le(block, 2), time = bytes::U16le(block, 4),
                   seconds = bytes::U16le(block, 6);
    return TUsTime::Make(static_cast<int>(date >> 9) + 1980, static_cast<int>(date >> 5 & 15),
                         static_cast<int>(date & 31), static_cast<int>(time >> 6 & 31),
                         static_cast<int>(time & 63), static_cast<int>(seconds >> 10),
                         static_cast<int>(seconds & 1023) * 1000);
}

std::string NuaNameToText(std::string_view block)
{
    std::string name;
    // Reads the 16 bytes from offset 8. Anything outside printable ASCII, including a space,
    // becomes '.', so the name is always 16 characters long.
    for (std::size_t i = 0; i < 16; ++i) {
        const unsigned c = bytes::U8(block, 8 + i);
        name += c >= 33 && c <= 126 ? static_cast<char>(c) : '.';
    }
    return name;
}

[[noreturn]] void Fail(const std::string& why)
{
    throw ERecorderError("TNua1Interface.Load: " + why);
}

struct Channel {
    std::string id, ccbm, units;
    std::uint32_t pen;
};

} // namespace

void SetNua1InputQuery(TInputQuery query) { Query() = std::move(query); }

const TNua1Interface& TNua1Interface::Instance()
{
    static const TNua1Interface instance;
    return instance;
}

bool TNua1Interface::CanRead(platform::Stream& stream, const TWarningEvent&) const
{
    try {
        if (stream.Seek(0, platform::SeekOrigin::Begin) != 0)
            return false;
        // Reads block after block. A trailing partial block ends the loop as acceptable, while any
        // whole block with a wrong sum rejects the file. Read or seek exceptions also reject it.
        for (;;) {
            const std::string block = bytes::ReadBlock(stream, BlockSize);
            if (block.size() < BlockSize)
                return true;
            if (!SumMatches(block))
                return false;
        }
    } catch (...) {
        return false;
    }
}

void TNua1Interface::Load(TComtrade& recording, const TStringArray&, const TWarningEvent&,
                          const TStreamArray& streams, const std::string& selection) const
try {
    if (streams.empty() || !streams[0])
        Fail("no stream to read");
    platform::Stream& stream = *streams[0];
    if (stream.Seek(0, platform::SeekOrigin::Begin) != 0)
        Fail("cannot seek the stream");
    const std::int64_t size = stream.Size();
    if (size < 0)
        Fail("cannot tell the size of the stream");
    const std::int64_t blocks = size / static_cast<std::int64_t>(BlockSize);
    int k = 0;
    // A numeric selection skips the question entirely and is only range-checked below.
    if (!platform::TryStrToInt(selection, k)) {
        if (blocks == 0)
            Fail(fmt::format("the file holds no whole recording ({} bytes, a recording takes {})",
                             size, BlockSize));
        if (blocks == 1) {
            k = 1;
        } else {
            if (!Query())
                Fail(fmt::format("the file holds {} recordings and none was chosen", blocks));
            std::string answer;
            const std::string prompt =
                fmt::sprintf(ParserText("KEY_SELECT_RECNUM"), static_cast<unsigned>(blocks));
            if (!Query()("Nua1", prompt, answer))
                return;  // the user cancelled
            if (!platform::TryStrToInt(answer, k))
                Fail(fmt::format("'{}' is not a recording number", answer));
        }
    }
    // This also rejects a numeric selection when the file holds no whole block, since blocks is
    // then 0.
    if (k < 1 || k > blocks)
        Fail(fmt::format("recording {} asked for, the file holds {}", k, blocks));
    // Block k starts at (k - 1) * 4092, so recording 3 is read from byte 8184.
    if (stream.Seek((k - 1) * static_cast<std::int64_t>(BlockSize), platform::SeekOrigin::Begin) < 0)
        Fail("cannot seek the stream");
    const std::string block = bytes::ReadBlock(stream, BlockSize);
    if (block.size() < BlockSize)
        Fail(fmt::format("recording {} is short: {} of {} bytes read", k, block.size(), BlockSize));
    if (!SumMatches(block))
        Fail(fmt::format("recording {} has a wrong check sum", k));

    TObFileParam& p = recording.FileParam;
    // The text is cut to 64 characters after formatting, so a long name prefix can cut off the Ns
    // value.
    p.StationName = (ParserText("KEY_NAME") +
                     fmt::sprintf("= %s, Ns=%u", NuaNameToText(block), bytes::U16le(block, 66)))
                        .substr(0, 64);
    p.DeviceId = "Nua1";
    p.RevisionYear = 1997;
    p.LineFrequency = 50.0;
    p.StartTime = DecodeNuaDateTime(block);
    p.TriggerTime = p.StartTime;
    // The word at 88 is milliseconds after the start. When the start date is not a calendar date,
    // AddMicroseconds leaves the trigger equal to the start.
    p.TriggerTime.AddMicroseconds(std::int64_t{bytes::U16le(block, 88)} * 1000);
    p.TimeMultiplier = 1000.0;
    TRateDescr& segment = recording.Rates().AddRate();
    segment.Rate = 1000.0;
    // 1000 samples at 1000 per second cover one second.
    segment.SetEndSample(Samples);

    // Each word is a fraction of 32768, so 16384 gives 0.5 before the per-channel constant is
    // applied in A.
    const double uoScale = bytes::U16le(block, 56) / 32768.0, ioScale = bytes::U16le(block, 58) / 32768.0;
    const Channel analogs[] = {
        {"Uo", "Uo", "V", 0xFF0000},
        {"SIo", ParserText("KEY_INTEGRAL") + " Io", "A", 0x800080},
        {"Io", "Io", "A", 0x0000FF},
    };
    for (const Channel& c : analogs) {
        TAnalogDescr& a = recording.Analogs().AddChannel(0);
        a.SetChannelId(c.id);
        a.SetCcbm(c.ccbm);
        a.SetUnits(c.units);
        // Uo gets a primary and secondary of 200; the other two channels get 1.
        a.Primary = a.Secondary = c.id == "Uo" ? 200.0 : 1.0;
        a.Min = -2047;
        a.Max = 2047;
        a.A = c.id == "Uo" ? uoScale * 0.08537109375 : ioScale * 0.419970703125;
        a.B = 0;
        a.PS = 1;
        a.PenColor = c.pen;
    }
    const Channel digitals[] = {
        {ParserText("KEY_PWRCUT_ABBR"), ParserText("KEY_PWRCUT"), "", 0x0000FF},
        {"Pob", "Pobudzenie", "", 0x000000},
        {"Blok", "Blokada", "", 0x000000},
        {"PobUo", "Pobudzenie w torze Uo", "", 0xFF0000},
        {"PobIo", "Pobudzenie w torze Io", "", 0x0000FF},
        {"PobDir", "Pobudzenie w torze kierunkowo-prądowym", "", 0x0000FF},
        {"StUp", "Strzałka góra", "", 0x008000},
        {"StDn", "Strzałka dół", "", 0x008000},
    };
    for (const Channel& c : digitals) {
        TCyfrDescr& d = recording.Digitals().AddChannel();
        d.SetChannelId(c.id);
        d.SetCcbm(c.ccbm);
        d.PenColor = c.pen;
        d.NominalState = 0;
    }
    // The loop below writes indices 0 to 999 of every channel's samples.
    recording.SetSampleCount(Samples);

    // Word 0 of sample i sits at 90 + 4 * i and word 1 two bytes later, so sample 999 ends at byte
    // 4089.
    const auto word = [&](std::size_t i, int which) {
        return bytes::U16le(block, SamplesAt + 4 * i + 2 * static_cast<std::size_t>(which));
    };
    // Takes the low 12 bits as an offset from 2048: 0x0800 gives 0, 0x0FFF gives 2047 and 0 gives
    // -2048. The top four bits carry the digital channels.
    const auto level = [](unsigned w) { return static_cast<int>(w & 0xFFF) - 2048; };
    TAnalogList& a = recording.Analogs();
    TCyfrList& d = recording.Digitals();
    for (std::size_t i = 0; i < Samples; ++i) {
        const unsigned wa = word(i, 0), wb = word(i, 1);
        a[0].IntSamples[i] = level(wa);
        a[1].IntSamples[i] = level(wb);
        // Io is derived from the two previous SIo levels, so samples 0 and 1 of Io are not written
        // here. With p2 = 10 and q = 6, ((10 - 6) * 8 + 6) * 0.37 = 14.06, which rounds to 14 and
        // is then held within -4095..4095.
        if (i >= 2) {
            const int p2 = level(word(i - 2, 1)), q = level(word(i - 1, 1));
            const std::int64_t io = platform::Round(((p2 - q) * 8 + q) * 0.37);
            a[2].IntSamples[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(io, -4095, 4095));
        }
        // Bits 12 to 15 of word 0 become digitals 0 to 3, and the same bits of word 1 become
        // digitals 4 to 7.
        for (unsigned b = 0; b < 4; ++b) {
            d[b].Samples[i] = wa >> (12 + b) & 1;
            d[4 + b].Samples[i] = wb >> (12 + b) & 1;
        }
    }
} catch (...) {
    // An ERecorderError from Fail passes unchanged; any other exception becomes one prefixed
    // "TNua1Interface.Load".
    RethrowAsRecorderError("TNua1Interface.Load");
}
