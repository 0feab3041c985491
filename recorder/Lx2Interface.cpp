/*
 * Reads LX2 binary recorder files: a fixed 1828-byte header followed by frames of 16-bit samples,
 * one word per input in the range the header names. CanRead only checks the header for plausible
 * input numbers and for flag words in 16 channel records. Load rechecks the header and compares
 * the stream length with the sample count before allocating. It then builds one analog channel per
 * input and fills the samples frame by frame. A few missing frames give a warning; more give an
 * error.
 */
#include "recorder/Lx2Interface.h"

#include "recorder/ByteFields.h"
#include "recorder/Comtrade.h"
#include "recorder/DataFileParsersUnit.h"
#include "recorder/RecorderError.h"

#include <fmt/format.h>

namespace {

constexpr std::size_t HeaderSize = 1828;
constexpr std::size_t RecordsAt = 28;
constexpr std::size_t RecordSize = 106;

// A flag word passes when it reads 0 or 1.
bool Flag(std::string_view h, std::size_t at) { return bytes::U16le(h, at) <= 1; }

bool Plausible(std::string_view h)
{
    const unsigned first = bytes::U16le(h, 0), last = bytes::U16le(h, 2);
    // The inputs first and last must lie in 0..15 in ascending order, and the signed word at
    // offset 26 must be at most 16.
    return first <= 15 && last <= 15 && first <= last && bytes::I16le(h, 26) <= 16;
}

} // namespace

const TLx2Interface& TLx2Interface::Instance()
{
    static const TLx2Interface instance;
    return instance;
}

std::string TLx2Interface::GetDescription() const { return ParserText("KEY_LX2_DESC"); }

bool TLx2Interface::CanRead(platform::Stream& stream, const TWarningEvent&) const
{
    try {
        // A stream that cannot be rewound to 0 is rejected rather than read from its current
        // position.
        if (stream.Seek(0, platform::SeekOrigin::Begin) != 0)
            return false;
        const std::string h = bytes::ReadBlock(stream, HeaderSize);
        if (h.size() < HeaderSize || !Plausible(h) || !Flag(h, 24))
            return false;
        // Records lie RecordSize bytes apart from RecordsAt, so record 15 starts at 28+15*106=1618
        // and its last flag word at 1720, inside the header.
        for (std::size_t i = 0; i < 16; ++i) {
            const std::size_t r = RecordsAt + i * RecordSize;
            if (!Flag(h, r + 12) || !Flag(h, r + 14) || !Flag(h, r + 100) || !Flag(h, r + 102))
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

void TLx2Interface::Load(TComtrade& recording, const TStringArray&, const TWarningEvent& onWarning,
                         const TStreamArray& streams, const std::string&) const
try {
    if (streams.empty() || !streams[0])
        throw ERecorderError("Error reading header");
    platform::Stream& stream = *streams[0];
    std::string h;
    if (stream.Seek(0, platform::SeekOrigin::Begin) == 0)
        h = bytes::ReadBlock(stream, HeaderSize);
    if (h.size() < HeaderSize)
        throw ERecorderError("Error reading header");
    const int summedRate = bytes::I32le(h, 4);
    // summedRate must be positive because it is divided by the input count to get the rate of each
    // input.
    if (!Plausible(h) || summedRate <= 0)
        throw ERecorderError("Incorrect header.");
    const unsigned first = bytes::U16le(h, 0), last = bytes::U16le(h, 2);
    // Plausible has checked first <= last <= 15, so n is 1..16.
    const unsigned n = last - first + 1;
    const std::int64_t count = bytes::U32le(h, 8);

    // A short read still counts one frame; more than 10 missing frames is an error, told
    // before anything is allocated.
    const std::int64_t remaining = bytes::Remaining(stream);
    if (remaining >= 0) {
        // Each frame is 2*n bytes. With n=4 and a count of 100, 760 bytes left give 95 whole
        // frames, counted as 96, which passes; 700 bytes give 87, counted as 88, which is below 90
        // and throws. A length of -1 skips the check.
        const std::int64_t whole = remaining / (2 * n);
        const std::int64_t reached = whole < count ? whole + 1 : count;
        if (reached < count - 10)
            throw ERecorderError(ParserText("KEY_INCOMPLETE_DATA"));
    }

    TObFileParam& p = recording.FileParam;
    p.StationName = bytes::ZeroString(h, 1728, 98).substr(0, 64);
    p.DeviceId = "LX2";
    p.RevisionYear = 1997;
    p.LineFrequency = 50.0;
    p.TriggerTime.SetDateTime(bytes::U32le(h, 16) / 86400.0 + 25569.0);
    p.StartTime = p.TriggerTime;
    // The header rate is summed over the inputs: 40000 for 4 inputs gives 10000 per input and a
    // TimeMultiplier of 100.
    const double rate = static_cast<double>(summedRate) / n;
    p.TimeMultiplier = 1'000'000.0 / rate;
    TRateDescr& segment = recording.Rates().AddRate();
    segment.Rate = rate;
    segment.SetEndSample(count);

    for (unsigned i = first; i <= last; ++i) {
        const std::size_t r = RecordsAt + i * RecordSize;
        TAnalogDescr& a = recording.Analogs().AddChannel(0);
        // Ids are 1-based, so input 0 becomes WE_1.
        a.SetChannelId("WE_" + std::to_string(i + 1));
        a.SetCcbm(bytes::ZeroString(h, r + 60, 40));
        const std::string units = bytes::ZeroString(h, r + 20, 40);
        a.SetUnits(units);
        const double fullScale = bytes::F32le(h, r);
        a.Primary = a.Secondary = fullScale;
        a.Min = -32768;
        a.Max = 32767;
        // Full scale maps to 32768 counts, so a full scale of 10 gives A = 10/32768 per count.
        a.A = fullScale / 32768;
        a.B = 0;
        a.PS = 1;
        // The first letter of the units, or the letter after a leading '[', picks the pen colour,
        // so "[V]" and "V" both give 0xFF0000.
        const char mark = units.size() > 1 && units[0] == '[' ? units[1] : units.empty() ? '\0' : units[0];
        if (mark == 'V')
            a.PenColor = 0xFF0000;
        else if (mark == 'A')
            a.PenColor = 0x0000FF;
    }
    recording.SetSampleCount(count);

    std::int64_t s = 0;
    TAnalogList& analogs = recording.Analogs();
    for (; s < count; ++s) {
        // Frames follow the header directly, one word per input in input order.
        const std::string frame = bytes::ReadBlock(stream, 2 * n);
        if (frame.size() < 2 * n)
            break;
        for (unsigned j = 0; j < n; ++j)
            analogs[j].IntSamples[static_cast<std::size_t>(s)] =
                static_cast<std::int16_t>(bytes::U16le(frame, 2 * j) ^ 0x8000);
    }
    // The short read counts one frame, so up to 11 frames may be missing.
    if (s + 1 < count - 10)
        throw ERecorderError(ParserText("KEY_INCOMPLETE_DATA"));
    // The warning gives the read, expected and missing counts, for example 95 of 100 and 5
    // missing.
    if (s < count)
        Warn(onWarning, fmt::format("Comtrade warning : the file holds {} of {} samples; {} filled "
                                    "with 0",
                                    s, count, count - s));
} catch (...) {
    RethrowAsRecorderError("TLx2Interface.Load");
}
