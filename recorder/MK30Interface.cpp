/*
 * Reads MK30 recorder files into a TComtrade recording. DetectMK30Format picks a layout code in
 * one of two ways: from a 20-byte signature, or, when there is no signature, from a 16384-byte CFG
 * block followed by a header. For MK-30EV files (code 5), Load hands the stream to ReadMK30EVFile
 * and turns its status into a return, a warning or an exception. For the other codes, Load reads
 * the header, fills the file parameters and one rate segment through FillRecording, then walks
 * channel blocks until 8 or fewer bytes remain. Before any channel is added, Reserve checks that
 * the stream still holds that channel's samples, and only then sets the shared sample count.
 */
#include "recorder/MK30Interface.h"

#include "platform/SysUtils.h"
#include "recorder/ByteFields.h"
#include "recorder/Comtrade.h"
#include "recorder/DataFileParsersUnit.h"
#include "recorder/RecorderError.h"

#include <fmt/printf.h>

#include <array>
#include <bit>
#include <cmath>

namespace {

// Each signature is compared whole with the first 20 bytes and maps to the code at the same index
// of SignatureCodes, so both arrays must keep the same order; ReadMK30EVFile also uses entry 3.
constexpr std::string_view Signatures[] = {"[MK30 FORMAT 1.0   ]", "[MK30 FORMAT 1.1   ]",
                                           "[MK30 FORMAT 2.0   ]", "[MK30 FORMAT 1.3S  ]"};
constexpr int SignatureCodes[] = {1, 2, 4, 5};
// A version I CFG block holds 16 module records of 976 bytes from byte 300. Each record is a
// 4-byte type field followed by four channel records of 60 bytes.
constexpr std::size_t CfgSize = 16384;
constexpr std::size_t ModulesAt = 300;
constexpr std::size_t ModuleSize = 976;
constexpr std::size_t ChannelSize = 60;
// MagicI, MagicII and MagicEV are compared with the word at byte 4 of the version I, version II
// and MK-30EV headers; SecondMagic with the word at byte 8 of the first two.
constexpr std::uint32_t MagicI = 0x2537AA22, MagicII = 0x2537AB22, MagicEV = 0x2537AC22;
constexpr std::uint32_t SecondMagic = 0x2537AA66;
// Each pair marks analog and digital channel blocks of one version; any other word read where a
// marker belongs ends the channel loop.
constexpr std::uint32_t AnalogI = 0x2537AA55, DigitalI = 0x2537AA44;
constexpr std::uint32_t AnalogII = 0x2537AB55, DigitalII = 0x2537AB44;
constexpr std::uint32_t AnalogEV = 0x2537AC56, DigitalEV = 0x2537AC44;

// Load indexes this array with the format code, which there is only 0, 1, 2 or 4.
const char* const VariantNames[] = {"MK30V1",   "MK30V1BK", "MK30V11BK",  "MK30V2",
                                    "MK30V2BK", "MK30V3BK", "MK30UNKNOWN"};
constexpr std::array<std::uint32_t, 14> Speeds = {64000, 32000, 21333, 16000, 12800, 10666, 8000,
                                                  6400,  5333,  4000,  3200,  2666,  2000,  1600};

struct ModuleType {
    double secondary;
    std::uint32_t pen;
};
// A type past the table takes the defaults of type 0.
ModuleType TypeOf(unsigned type)
{
    static constexpr ModuleType types[] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200.0, 0xFF0000},
                                           {50.0, 0x0000FF}, {100.0, 0x0000FF}, {0, 0}};
    return type < 8 ? types[type] : types[0];
}

// Fields of one structure in the byte order of its layout.
struct Fields {
    std::string_view b;
    bool bigEndian;
    std::uint16_t U16(std::size_t at) const { return bigEndian ? bytes::U16be(b, at) : bytes::U16le(b, at); }
    std::uint32_t U32(std::size_t at) const { return bigEndian ? bytes::U32be(b, at) : bytes::U32le(b, at); }
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    // Reinterprets the 32-bit pattern, read in this layout's byte order, as an IEEE single.
    float F32(std::size_t at) const { return std::bit_cast<float>(U32(at)); }
    std::string Text(std::size_t at, std::size_t width) const { return bytes::ZeroString(b, at, width); }
};

// Throws the localized text of the key, so every failure here surfaces as an ERecorderError.
[[noreturn]] void Fail(std::string_view key) { throw ERecorderError(ParserText(key)); }

// A block cut short by the end of the stream throws with the key's text rather than returning
// partial bytes.
std::string ReadOrFail(platform::Stream& stream, std::size_t count, std::string_view key)
{
    std::string block = bytes::ReadBlock(stream, count);
    if (block.size() < count)
        Fail(key);
    return block;
}

// Rejects the CFG only when its big-endian word at byte 8 equals one fixed value; any other
// content passes.
bool CfgPassesFirstVersionTest(std::string_view cfg) { return bytes::U32be(cfg, 8) != 0x22456733; }

// The time of a header, or "not given" when it is no valid date and time.
TUsTime MK30Time(const Fields& f, std::size_t at)
{
    // Reads a 16-bit field at `at`, six single bytes from at+2, and a 16-bit field at at+8 that is
    // multiplied by 1000 before it is passed on.
    return TUsTime::Make(f.U16(at), bytes::U8(f.b, at + 2), bytes::U8(f.b, at + 3),
                         bytes::U8(f.b, at + 4), bytes::U8(f.b, at + 5), bytes::U8(f.b, at + 6),
                         f.U16(at + 8) * 1000);
}

// Gives the recording its sample count once a channel's samples are known to be in the file,
// so that a count from the header never allocates more than the file holds.
bool Reserve(platform::Stream& stream, TComtrade& recording, std::int64_t count, std::int64_t bytesNeeded)
{
    // A negative remaining count is taken as an unknown stream size, and the check is skipped. For
    // example, an analog channel of 1000 samples needs 2000 bytes.
    const std::int64_t remaining = bytes::Remaining(stream);
    if (remaining >= 0 && remaining < bytesNeeded)
        return false;
    // The count is set only when it differs, so the second and later channels of the same count do
    // not call SetSampleCount again.
    if (recording.GetSampleCount() != count)
        recording.SetSampleCount(count);
    return true;
}

// Analog samples of a channel sized by Reserve: raw = 2 x the signed word; the last sample
// repeats the one before it.
bool ReadAnalogSamples(platform::Stream& stream, TAnalogDescr& channel, bool bigEndian,
                       std::int64_t count)
{
    // Reads exactly 2 bytes per sample, while the loop fills as many samples as the channel holds
    // after Reserve.
    const std::string data = bytes::ReadBlock(stream, static_cast<std::size_t>(2 * count));
    if (data.size() < static_cast<std::size_t>(2 * count))
        return false;
    const Fields f{data, bigEndian};
    auto& out = channel.IntSamples;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = 2 * f.I16(2 * i);
    if (out.size() >= 2)
        out.back() = out[out.size() - 2];
    return true;
}

// Digital samples: sample 0 in the most significant bit of the first word.
bool ReadDigitalSamples(platform::Stream& stream, TCyfrDescr& channel, bool bigEndian,
                        std::int64_t count)
{
    // With 20 samples, two words (4 bytes) are read, and sample 17 is bit 14 of word 1.
    const std::int64_t words = (count + 15) / 16;
    const std::string data = bytes::ReadBlock(stream, static_cast<std::size_t>(2 * words));
    if (data.size() < static_cast<std::size_t>(2 * words))
        return false;
    const Fields f{data, bigEndian};
    auto& out = channel.Samples;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = f.U16(2 * (i / 16)) >> (15 - i % 16) & 1;
    if (out.size() >= 2)
        out.back() = out[out.size() - 2];
    return true;
}

// pre and post are sample counts before and after the trigger; rate is in samples per second.
struct Header {
    std::string station;
    std::uint32_t rate = 0;
    std::int64_t pre = 0, post = 0;
    TUsTime trigger;
};

void FillRecording(TComtrade& recording, const Header& h, const std::string& deviceId)
{
    TObFileParam& p = recording.FileParam;
    p.StationName = h.station.substr(0, 64);
    p.DeviceId = deviceId;
    // Revision year and a 50 Hz line frequency are fixed for every layout.
    p.RevisionYear = 1997;
    p.LineFrequency = 50.0;
    p.TriggerTime = h.trigger;
    p.StartTime = h.trigger;
    std::int64_t ms = 0;
    // With pre 3200 at 6400 per second, ms is 500, so StartTime falls 500000 µs before the
    // trigger; ms stays 0 if TryRound does not round.
    platform::TryRound(static_cast<double>(h.pre) * 1000.0 / h.rate, ms);
    p.StartTime.AddMicroseconds(-ms * 1000);
    // Microseconds per sample: 156.25 at a rate of 6400.
    p.TimeMultiplier = 1'000'000.0 / h.rate;
    TRateDescr& segment = recording.Rates().AddRate();
    segment.Rate = h.rate;
    // A single segment covers all pre + post samples.
    segment.SetEndSample(h.pre + h.post);
}

} // namespace

int DetectMK30Format(platform::Stream& stream)
{
    // Every read starts from a rewind, and any exception thrown by the stream or a field read
    // becomes code 6.
    try {
        if (stream.Seek(0, platform::SeekOrigin::Begin) != 0)
            return 6;
        const std::string signature = bytes::ReadBlock(stream, 20);
        for (std::size_t i = 0; i < 4; ++i)
            if (signature == Signatures[i])
                return SignatureCodes[i];
        if (stream.Seek(0, platform::SeekOrigin::Begin) != 0)
            return 6;
        // Without a known signature, the file must begin with a CFG block that passes the version
        // test.
        const std::string cfg = bytes::ReadBlock(stream, CfgSize);
        if (cfg.size() < CfgSize || !CfgPassesFirstVersionTest(cfg))
            return 6;
        const std::string header = bytes::ReadBlock(stream, 92);
        // The header that follows the CFG is read little-endian here, and its magic word decides
        // between code 0 and 6.
        return header.size() == 92 && bytes::U32le(header, 4) == MagicI ? 0 : 6;
    } catch (...) {
        return 6;
    }
}

TMK30EVStatus ReadMK30EVFile(platform::Stream& stream, TComtrade& recording, bool signatureExpected)
{
    if (stream.Seek(0, platform::SeekOrigin::Begin) != 0)
        return TMK30EVStatus::ShortRead;
    if (signatureExpected) {
        const std::string signature = bytes::ReadBlock(stream, 20);
        if (signature.size() < 20)
            return TMK30EVStatus::ShortRead;
        if (signature != Signatures[3])
            return TMK30EVStatus::BadHeader;
    }
    // The EV header is big-endian and 184 bytes long, read right after the signature or from byte
    // 0.
    const std::string raw = bytes::ReadBlock(stream, 184);
    if (raw.size() < 184)
        return TMK30EVStatus::ShortRead;
    const Fields h{raw, true};
    if (h.U32(4) != MagicEV)
        return TMK30EVStatus::BadHeader;
    Header header;
    header.station = fmt::sprintf("ID=%u %s", h.U32(20), h.Text(80, 80));
    header.rate = h.U32(68);
    // pre is read as signed, so a negative total is caught by the check below before any sample
    // count is set.
    header.pre = static_cast<std::int32_t>(h.U32(60));
    header.post = h.U32(64);
    header.trigger = MK30Time(h, 24);
    if (header.rate == 0 || header.pre + header.post < 0)
        return TMK30EVStatus::BadHeader;
    FillRecording(recording, header, fmt::sprintf("MK-30EV NS=%u", h.U32(52)));
    const std::int64_t count = header.pre + header.post;

    // Each channel is a 132-byte block followed by its samples.
    while (bytes::Remaining(stream) > 8) {
        const std::string raw = bytes::ReadBlock(stream, 132);
        if (raw.size() < 132)
            return TMK30EVStatus::ShortRead;
        const Fields b{raw, true};
        const std::uint32_t marker = b.U32(0);
        if (marker == AnalogEV) {
            // Reserve runs before AddChannel, so a file too short for the samples adds no channel.
            if (!Reserve(stream, recording, count, 2 * count))
                return TMK30EVStatus::ShortRead;
            TAnalogDescr& a = recording.Analogs().AddChannel(0);
            a.SetChannelId(b.Text(48, 6));
            a.SetCcbm(b.Text(54, 64));
            const std::string unitsB = b.Text(118, 6), unitsA = b.Text(124, 6);
            // The units at byte 124 win unless empty; the per-secondary case below always uses
            // those at byte 118.
            const std::string units = unitsA.empty() ? unitsB : unitsA;
            const double n = b.F32(12), r = b.F32(16), k = b.F32(44);
            const double x1 = b.F32(20), x2 = b.F32(24), y1 = b.F32(28), y2 = b.F32(32);
            // d is the offset word at byte 10 as a fraction of full scale (×2/32768), scaled by
            // n·k.
            const double d = n * k * (b.I16(10) * 2.0 / 32768);
            a.Min = -32768;
            a.Max = 32767;
            a.Secondary = n;
            // With flag bit 0x80 clear, values are primary through ratio r, and PS is 0.
            if (!(b.U32(4) & 0x80)) {
                a.Primary = n * r;
                a.A = n * r * k / 32768;
                a.B = -r * d;
                a.SetUnits(units);
                a.PS = 0;
            } else if (x2 == x1) {
                a.Primary = n;
                a.A = n * k / 32768;
                a.B = -d;
                a.SetUnits(unitsB);
                a.PS = 1;
            } else {
                // Line through (x1,y1) and (x2,y2): x1 0, x2 10, y1 0, y2 100 give s 10 and c 0.
                const double s = (y2 - y1) / (x2 - x1), c = y1 - s * x1;
                a.Primary = n * s * k;
                a.A = n * s * k / 32768;
                a.B = c - s * d;
                a.SetUnits(units);
                a.PS = 0;
            }
            if (!ReadAnalogSamples(stream, a, true, count))
                return TMK30EVStatus::ShortRead;
        } else if (marker == DigitalEV) {
            if (!Reserve(stream, recording, count, 2 * ((count + 15) / 16)))
                return TMK30EVStatus::ShortRead;
            TCyfrDescr& d = recording.Digitals().AddChannel();
            d.SetChannelId(b.Text(48, 6));
            d.SetCcbm(b.Text(54, 64));
            d.NominalState = 0;
            if (!ReadDigitalSamples(stream, d, true, count))
                return TMK30EVStatus::ShortRead;
        } else {
            // Channels added before an unknown marker stay in the recording.
            return TMK30EVStatus::BadMarker;
        }
    }
    return TMK30EVStatus::Complete;
}

const TMK30Interface& TMK30Interface::Instance()
{
    // A function-local static, built once on first call.
    static const TMK30Interface instance;
    return instance;
}

std::string TMK30Interface::GetDescription() const { return ParserText("KEY_MK30I_DESC"); }

bool TMK30Interface::CanRead(platform::Stream& stream, const TWarningEvent&) const
{
    // Any layout code other than 6 counts as readable.
    return DetectMK30Format(stream) != 6;
}

void TMK30Interface::Load(TComtrade& recording, const TStringArray& names,
                          const TWarningEvent& onWarning, const TStreamArray& streams,
                          const std::string&) const
try {
    if (streams.empty() || !streams[0])
        Fail("KEY_DAT_STORED_INCORRECTLY");
    platform::Stream& stream = *streams[0];
    const std::string fileName = names.empty() ? std::string() : names[0];
    // Without a warning handler a corrupt channel block throws; with one it warns, and Load
    // returns with the channels already read.
    const auto corrupted = [&] {
        if (!onWarning)
            Fail("KEY_DATA_CORRUPTED");
        onWarning(ParserText("KEY_DATA_CORRUPTED_IN") + " " + fileName + "\\e");
    };

    const int code = DetectMK30Format(stream);
    if (code == 5) {
        switch (ReadMK30EVFile(stream, recording, true)) {
        case TMK30EVStatus::Complete: return;
        case TMK30EVStatus::ShortRead: Fail("KEY_INCOMPLETE_DATA");
        case TMK30EVStatus::BadHeader: Fail("KEY_DATA_CORRUPTED");
        // An unknown marker keeps what was read, while a short read or bad header throws.
        case TMK30EVStatus::BadMarker: return corrupted();
        }
    }
    if (code == 6)
        Fail("KEY_DAT_STORED_INCORRECTLY");
    stream.Seek(0, platform::SeekOrigin::Begin);
    // Skips the 20-byte signature of codes 1, 2 and 4; code 0 has none and is rewound again below.
    if (bytes::ReadBlock(stream, 20).size() < 20)
        throw ERecorderError("Error reading header");

    const bool versionI = code <= 1;
    // Only "1.0" and "1.1" files are big-endian; code 0 and "2.0" are little-endian.
    const bool bigEndian = code == 1 || code == 2;
    std::string cfg, raw;
    bool integerRatios = false;
    if (versionI) {
        if (code == 0)
            stream.Seek(0, platform::SeekOrigin::Begin);
        cfg = ReadOrFail(stream, CfgSize, "KEY_CFG_READ_ERROR");
        if (!CfgPassesFirstVersionTest(cfg)) {
            if (code == 0)
                Fail("KEY_CFG_CHKSUM_ERROR");
            throw ERecorderError("This is not CFG in first version. Error.");
        }
        // Ratio fields of the analog modules that hold integers rather than singles.
        const Fields c{cfg, bigEndian};
        // Integer 100 stored where a single is expected reads as about 1.4e-43. A nonzero ratio
        // below 1e-30 in any module of type 4 to 6 makes every ratio in the file be read as an
        // integer.
        for (std::size_t m = 0; m < 16; ++m) {
            // The type is the low byte of its 32-bit field, which is byte 3 in big-endian order
            // and byte 0 in little-endian.
            const unsigned type = bytes::U8(cfg, ModulesAt + m * ModuleSize + (bigEndian ? 3 : 0));
            if (type < 4 || type > 6)
                continue;
            for (std::size_t ch = 0; ch < 4; ++ch) {
                const float ratio = c.F32(ModulesAt + m * ModuleSize + 4 + ch * ChannelSize + 4);
                integerRatios = integerRatios || (ratio != 0.0f && std::fabs(ratio) < 1e-30f);
            }
        }
        raw = ReadOrFail(stream, 92, "KEY_HDR_READ_ERROR");
        if (Fields{raw, bigEndian}.U32(4) != MagicI)
            Fail(code == 0 ? "KEY_UNRECOG_SIGNATURE_I" : "KEY_UNRECOG_SIGNATURE_IS");
    } else {
        // A version II file has no CFG, so station, rate and channel details all come from its
        // header and channel blocks.
        raw = ReadOrFail(stream, 196, "KEY_HDR_READ_ERROR");
        if (Fields{raw, bigEndian}.U32(4) != MagicII)
            Fail("KEY_UNRECOG_SIGNATURE_II");
    }
    const Fields h{raw, bigEndian};
    const Fields c{cfg, bigEndian};
    Header header;
    if (versionI) {
        header.station = bytes::ZeroString(cfg, 4, 64);
        const std::uint32_t speed = h.U32(68);
        if (speed >= Speeds.size())
            Fail("KEY_INVALID_HDRSPEED");
        header.rate = Speeds[speed];
    } else {
        header.station = bytes::ZeroString(raw, 92, 64);
        header.rate = h.U32(68);
        if (header.rate == 0)
            Fail("KEY_INVALID_HDRSPEED");
    }
    // Both versions must carry SecondMagic at byte 8.
    if (h.U32(8) != SecondMagic)
        Fail("KEY_DAT_STORED_INCORRECTLY");
    // Both counts are unsigned 32-bit fields, widened so their sum cannot overflow.
    header.pre = h.U32(60);
    header.post = h.U32(64);
    header.trigger = MK30Time(h, 24);
    FillRecording(recording, header, VariantNames[code]);
    const std::int64_t count = header.pre + header.post;

    while (bytes::Remaining(stream) > 8) {
        const std::string markerBytes = bytes::ReadBlock(stream, 4);
        // A marker cut short by the end of the file ends loading without an error.
        if (markerBytes.size() < 4)
            return;
        const std::uint32_t marker = Fields{markerBytes, bigEndian}.U32(0);
        const bool analog = marker == (versionI ? AnalogI : AnalogII);
        const bool digital = marker == (versionI ? DigitalI : DigitalII);
        if (!analog && !digital)
            return corrupted();

        std::string text[3];  // channel id, ccbm, units
        double secondary = 0, ratio = 0, range = 0;
        int zero = 0, number = 0;
        std::uint32_t pen = 0;
        if (versionI) {
            const std::string block = ReadOrFail(stream, 4, "KEY_INCOMPLETE_DATA");
            const Fields b{block, bigEndian};
            // Address 9 gives module 2, channel 1, and channel number 10.
            const unsigned address = b.U16(0), module = address >> 2, channel = address & 3;
            // The CFG describes only modules 0 to 15.
            if (module > 15)
                return corrupted();
            const std::size_t moduleAt = ModulesAt + module * ModuleSize;
            const ModuleType type = TypeOf(bytes::U8(cfg, moduleAt + (bigEndian ? 3 : 0)));
            const std::size_t r = moduleAt + 4 + channel * ChannelSize;
            text[0] = c.Text(r + 32, 6);
            text[1] = c.Text(r + 8, 24);
            text[2] = c.Text(r + 38, 6);
            secondary = type.secondary;
            // CFG channel fields: ratio at +4, description at +8, id at +32, units at +38, range
            // at +48.
            ratio = integerRatios ? static_cast<float>(c.U32(r + 4)) : c.F32(r + 4);
            range = c.U16(r + 48);
            zero = b.I16(2);
            number = static_cast<int>(address) + 1;
            pen = type.pen;
        } else {
            const std::string block = ReadOrFail(stream, 84, "KEY_INCOMPLETE_DATA");
            const Fields b{block, bigEndian};
            // A version II digital in module 0, channel 2 is numbered 103; analogs are numbered by
            // channel alone.
            const unsigned module = b.U16(4) >> 8, channel = b.U16(4) & 0xFF;
            text[0] = b.Text(28, 6);
            text[1] = b.Text(34, 24);
            text[2] = b.Text(58, 6);
            secondary = b.F32(8);
            ratio = b.F32(12);
            range = b.U16(26);
            zero = b.I16(24);
            number = analog ? static_cast<int>(channel) + 1
                            : static_cast<int>(channel + 1 + (module + 1) * 100);
            pen = TypeOf(b.U16(6) & 0xFF).pen;
        }
        if (analog) {
            if (!Reserve(stream, recording, count, 2 * count))
                Fail("KEY_INCOMPLETE_DATA");
            TAnalogDescr& a = recording.Analogs().AddChannel(0);
            a.ChannelNumber = number;
            a.SetChannelId(text[0]);
            a.SetCcbm(text[1]);
            a.SetUnits(text[2]);
            a.Secondary = secondary;
            a.Primary = secondary * ratio;
            a.Min = -32768;
            a.Max = 32767;
            // For secondary 100 and range 10000, A is 100/32768, so word 16384 (raw 32768) with
            // zero word 0 gives 100.
            a.A = secondary * (range / 10000) / 32768;
            // Subtracts the zero word doubled, like the raw value, so a sample equal to it gives
            // 0.
            a.B = -2.0 * zero * a.A;
            a.PS = 1;
            a.PenColor = pen;
            a.BackgroundColor = 0xFFFFFF;
            if (!ReadAnalogSamples(stream, a, bigEndian, count))
                Fail("KEY_INCOMPLETE_DATA");
        } else {
            if (!Reserve(stream, recording, count, 2 * ((count + 15) / 16)))
                Fail("KEY_INCOMPLETE_DATA");
            TCyfrDescr& d = recording.Digitals().AddChannel();
            d.ChannelNumber = number;
            d.SetChannelId(text[0]);
            d.SetCcbm(text[1]);
            d.NominalState = 0;
            d.PenColor = pen;
            d.BackgroundColor = 0xFFFFFF;
            if (!ReadDigitalSamples(stream, d, bigEndian, count))
                Fail("KEY_INCOMPLETE_DATA");
        }
    }
} catch (...) {
    RethrowAsRecorderError("TMK30Interface.Load");
}
