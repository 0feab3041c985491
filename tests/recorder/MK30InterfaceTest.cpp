// MK30 and MK-30EV files built byte by byte: the version I, II and EV layouts, detection and
// hostile variants.

#include "recorder/MK30Interface.h"
#include "RecorderFixture.h"

#include <gtest/gtest.h>

namespace {

// Writes a field in the layout's byte order.
struct Writer {
    // Every write goes through the same byte buffer, and `be` picks the big-endian setters.
    Bytes& b;
    bool be;
    Writer& U16(std::size_t at, unsigned v) { be ? b.U16be(at, v) : b.U16(at, v); return *this; }
    Writer& U32(std::size_t at, std::uint64_t v) { be ? b.U32be(at, v) : b.U32(at, v); return *this; }
    // A float is written as its bit pattern through U32, so it follows the same byte order.
    Writer& F32(std::size_t at, float v) { return U32(at, std::bit_cast<std::uint32_t>(v)); }
};

// Trigger 2021-06-01 10:00:01.000 at `at`.
void Time(Writer w, std::size_t at)
{
    // The year is a word, then month, day, hour, minute and second are bytes, and the word at +8
    // holds milliseconds. VersionII and EV both expect the trigger 10:00:01.000 from these fields.
    w.U16(at, 2021);
    w.b.U8(at + 2, 6).U8(at + 3, 1).U8(at + 4, 10).U8(at + 5, 0).U8(at + 6, 1);
    w.U16(at + 8, 0);
}

std::string AnalogSamples(bool be, int count)
{
    Bytes b;
    Writer w{b, be};
    for (int i = 0; i < count; ++i)
        w.U16(2 * static_cast<std::size_t>(i), static_cast<unsigned>(i == count - 1 ? 999 : -i) & 0xFFFF);
    return b.Str();
}

std::string DigitalSamples(bool be, int count)
{
    Bytes b;
    Writer w{b, be};
    // One word holds 16 samples, so 17 samples take (17 + 15) / 16 = 2 words.
    for (int i = 0; i < (count + 15) / 16; ++i)
        w.U16(2 * static_cast<std::size_t>(i), 0xA000);  // samples 0 and 2 set in each word
    return b.Str();
}

// 17 samples do not fill a whole number of 16-sample digital words.
constexpr int N = 17;

// Version II layout ("1.1" big-endian or "2.0" little-endian): pre 10 and post 7 samples at
// 4000 samples per second.
Bytes VersionII(bool be, std::uint32_t rate = 4000, std::uint32_t post = N - 10)
{
    Bytes b;
    // Each signature is 20 bytes; HeaderWithoutChannelBlocks cuts the file at 20 + 196 to keep
    // only the signature and the header.
    b.Text(0, be ? "[MK30 FORMAT 1.1   ]" : "[MK30 FORMAT 2.0   ]");
    Bytes h(196);
    Writer w{h, be};
    // The header gives 10 samples before the trigger and `post` after it, at `rate` per second;
    // 4000 gives 1e6 / 4000 = 250 µs per sample.
    w.U32(4, 0x2537AB22).U32(8, 0x2537AA66).U32(60, 10).U32(64, post).U32(68, rate);
    Time(w, 24);
    h.Text(92, "Stacja II");
    b.Append(h.Str());
    Bytes a(88);
    Writer aw{a, be};
    // The test expects ChannelNumber 3 from the word 0x0002. The floats 100 and 2.0 give A = 100 /
    // 32768 and Primary 200.
    aw.U32(0, 0x2537AB55).U16(4 + 4, 0x0002).U16(4 + 6, 4).F32(4 + 8, 100.0f).F32(4 + 12, 2.0f)
        .U16(4 + 24, 1).U16(4 + 26, 10000);
    a.Text(4 + 28, "U1").Text(4 + 34, "linia").Text(4 + 58, "kV");
    b.Append(a.Str()).Append(AnalogSamples(be, N));
    Bytes d(88);
    Writer dw{d, be};
    // The test expects ChannelNumber 304 from this block's word 0x0203.
    dw.U32(0, 0x2537AB44).U16(4 + 4, 0x0203).U16(4 + 6, 5);
    d.Text(4 + 28, "WYL");
    b.Append(d.Str()).Append(DigitalSamples(be, N)).Append("12345");  // trailing bytes ignored
    return b;
}

// Headerless version I (little-endian): a CFG whose ratios hold integers, speed index `speed`.
Bytes VersionI(std::uint32_t speed = 13, unsigned address = 1)
{
    // A 16384-byte CFG image comes first, so the data header starts at offset 16384.
    Bytes cfg(16384);
    cfg.Text(4, "Stacja I").U32(300, 4);  // module 0: type 4
    // Channel records are 60 bytes each, starting at offset 304, so module 0 channel 1 sits at
    // 364.
    const std::size_t r = 300 + 4 + 1 * 60;  // module 0, channel 1
    // The ratio 100 at r + 4 is read as an integer, and the test expects Primary 200 × 100.
    cfg.U32(r + 4, 100).Text(r + 8, "obwod").Text(r + 32, "U2").Text(r + 38, "V").U16(r + 48, 5000);
    Bytes h(92);
    // One sample comes before the trigger and 16 after it. Speed index 13 gives 1e6 / 1600 µs per
    // sample, and HostileFiles shows index 14 refused.
    h.U32(4, 0x2537AA22).U32(8, 0x2537AA66).U32(60, 1).U32(64, N - 1).U32(68, speed);
    Time(Writer{h, false}, 24);
    Bytes b;
    b.Append(cfg.Str()).Append(h.Str());
    Bytes a(8);
    // Address 1 gives ChannelNumber 2 in the test; HostileFiles passes 20 << 2 = 80 instead, to
    // point at a module the CFG does not hold.
    a.U32(0, 0x2537AA55).U16(4, address).U16(6, 0xFFFF);  // zero offset -1
    return b.Append(a.Str()).Append(AnalogSamples(false, N));
}

// MK-30EV: an analog block with a two-point calibration and a digital block.
Bytes EV(std::uint32_t rate = 2000, std::uint32_t marker = 0x2537AC44)
{
    Bytes b;
    // This signature has exactly two blanks before the bracket; the three-blank variant in
    // HostileFiles is refused.
    b.Text(0, "[MK30 FORMAT 1.3S  ]");
    Bytes h(184);
    // Word 20 holds 12 and word 52 holds 3456, which show up as "ID=12" in the station name and
    // "NS=3456" in the device id. Four pre-trigger samples at 2000 per second put the start 2 ms
    // before the trigger, at 10:00:00.998.
    h.U32be(4, 0x2537AC22).U32be(20, 12).U32be(52, 3456).U32be(60, 4).U32be(64, N - 4)
        .U32be(68, rate).Text(80, "Podstacja");
    Time(Writer{h, true}, 24);
    b.Append(h.Str());
    Bytes a(132);
    // The calibration floats 1, 10, 100 and 1 at offsets 12, 24, 32 and 44 lead to Primary 10 and
    // A = 10 / 32768 in the MK30EV test.
    a.U32be(0, 0x2537AC56).U32be(4, 0x80).U16be(10, 0).U32be(12, std::bit_cast<std::uint32_t>(1.0f))
        .U32be(24, std::bit_cast<std::uint32_t>(10.0f)).U32be(32, std::bit_cast<std::uint32_t>(100.0f))
        .U32be(44, std::bit_cast<std::uint32_t>(1.0f));
    a.Text(48, "I1").Text(54, "pole 1").Text(118, "A");
    b.Append(a.Str()).Append(AnalogSamples(true, N));
    Bytes d(132);
    // The digital block carries only its marker and name, so an unknown marker here exercises the
    // damaged-data path after the analog block has loaded.
    d.U32be(0, marker).Text(48, "D1");
    return b.Append(d.Str()).Append(DigitalSamples(true, N));
}

TEST(MK30, VersionIILayouts)
{
    for (bool be : {true, false}) {
        SCOPED_TRACE(be ? "big-endian" : "little-endian");
        const Bytes file = VersionII(be);
        EXPECT_TRUE(CanRead(TMK30Interface::Instance(), file.Str()));
        TComtrade r;
        ASSERT_EQ(LoadError(TMK30Interface::Instance(), r, file.Str()), "");
        // The two layouts differ only in signature and byte order, so every other expectation is
        // shared.
        EXPECT_EQ(r.FileParam.DeviceId, be ? "MK30V11BK" : "MK30V2BK");
        EXPECT_EQ(r.FileParam.StationName, "Stacja II");
        EXPECT_EQ(r.FileParam.TriggerTime.ToString(), "01/06/2021,10:00:01.000000");
        EXPECT_EQ(r.FileParam.StartTime.ToString(), "01/06/2021,10:00:00.998000");
        EXPECT_EQ(r.FileParam.TimeMultiplier, 250.0);
        ASSERT_EQ(r.GetSampleCount(), N);
        const TAnalogDescr& a = r.Analogs()[0];
        EXPECT_EQ(a.ChannelNumber, 3);
        EXPECT_EQ(a.ChannelId(), "U1");
        EXPECT_EQ(a.Units(), "kV");
        EXPECT_EQ(a.PenColor, 0xFF0000u);
        EXPECT_EQ(a.Primary, 200.0);
        EXPECT_DOUBLE_EQ(a.A, 100.0 / 32768);
        EXPECT_DOUBLE_EQ(a.B, -2.0 * a.A);
        EXPECT_EQ(a.IntSamples[5], -10);
        EXPECT_EQ(a.IntSamples[N - 1], a.IntSamples[N - 2]);  // the last repeats
        const TCyfrDescr& d = r.Digitals()[0];
        EXPECT_EQ(d.ChannelNumber, 304);
        EXPECT_EQ(d.Samples[0], 1);
        EXPECT_EQ(d.Samples[1], 0);
        EXPECT_EQ(d.Samples[2], 1);
        EXPECT_EQ(d.Samples[16], d.Samples[15]);
    }
}

TEST(MK30, HeaderWithoutChannelBlocks)
{
    // The header's count is the recording's, also with no channel to hold samples.
    const std::string header = VersionII(false).Str().substr(0, 20 + 196);
    TComtrade r;
    ASSERT_EQ(LoadError(TMK30Interface::Instance(), r, header), "");
    EXPECT_EQ(r.GetSampleCount(), N);
    // Sample 16 lies 16 / 4000 s = 4 ms after the first sample.
    EXPECT_DOUBLE_EQ(r.Rates().GetTime(N - 1), (N - 1) / 4000.0);
}

TEST(MK30, NoOtherErrorLeavesALoad)
{
    // A failing allocation while channels are made ends as the library's own error.
    ComtradeClasses().digitalChannel = []() -> std::unique_ptr<TCyfrDescr> { throw std::bad_alloc(); };
    TComtrade r;
    const std::string error = LoadError(TMK30Interface::Instance(), r, VersionII(false).Str());
    // The factory is restored right after the load, so later tests get the default one whatever
    // the result.
    ResetComtradeClasses();
    EXPECT_EQ(error, "TMK30Interface.Load: the recording does not fit in memory");
}

TEST(MK30, HeaderlessVersionIWithIntegerRatios)
{
    const Bytes file = VersionI();
    TComtrade r;
    ASSERT_EQ(LoadError(TMK30Interface::Instance(), r, file.Str()), "");
    EXPECT_EQ(r.FileParam.DeviceId, "MK30V1");
    EXPECT_EQ(r.FileParam.StationName, "Stacja I");
    EXPECT_DOUBLE_EQ(r.FileParam.TimeMultiplier, 1e6 / 1600);
    const TAnalogDescr& a = r.Analogs()[0];
    EXPECT_EQ(a.ChannelNumber, 2);
    EXPECT_EQ(a.ChannelId(), "U2");
    EXPECT_EQ(a.Primary, 200.0 * 100);  // the ratio's integer value
    EXPECT_DOUBLE_EQ(a.A, 200.0 * 0.5 / 32768);
    // With the 0xFFFF zero word B comes out as +2A, the opposite sign to the −2A of version II.
    EXPECT_DOUBLE_EQ(a.B, 2.0 * a.A);
}

TEST(MK30, MK30EV)
{
    TComtrade r;
    ASSERT_EQ(LoadError(TMK30Interface::Instance(), r, EV().Str()), "");
    EXPECT_EQ(r.FileParam.StationName, "ID=12 Podstacja");
    EXPECT_EQ(r.FileParam.DeviceId, "MK-30EV NS=3456");
    EXPECT_EQ(r.FileParam.TimeMultiplier, 500.0);
    EXPECT_EQ(r.FileParam.StartTime.ToString(), "01/06/2021,10:00:00.998000");
    const TAnalogDescr& a = r.Analogs()[0];
    EXPECT_EQ(a.Primary, 10.0);  // s = 10
    EXPECT_DOUBLE_EQ(a.A, 10.0 / 32768);
    EXPECT_EQ(a.Units(), "A");
    EXPECT_EQ(a.PS, 0);
    EXPECT_EQ(r.Digitals()[0].ChannelId(), "D1");
}

TEST(MK30, HostileFiles)
{
    struct Case {
        const char* what;
        std::string file;
        std::string error;
        // A load that fails part way keeps the channels it read before the failure.
        std::size_t channels;  // kept
    };
    std::string threeBlanks = VersionII(true).Str();
    // Replacing the first 20 bytes keeps the length but drops the closing bracket.
    threeBlanks.replace(0, 20, "[MK30 FORMAT 1.3S   ");
    Bytes badModule = VersionI(13, 20 << 2);
    const std::string v2 = VersionII(true).Str();
    // "samples cut short" removes 20 bytes: the 5 trailing bytes, the 4 bytes of digital samples
    // and 11 bytes of the 88-byte digital block, so the analog survives. For "EV cut short",
    // signature 20, header 184, analog block 132 and 34 sample bytes end at 370, so a cut at 400
    // falls inside the digital block.
    const Case cases[] = {
        {"fewer than 20 bytes", "[MK30 FORMAT 1.1", "Plik danych nie został poprawnie zapisany w rejestratorze.", 0},
        {"1.3S with three blanks", threeBlanks, "Plik danych nie został poprawnie zapisany w rejestratorze.", 0},
        {"speed index 14", VersionI(14).Str(), "Nie właściwa wartość pola Header.PomSpeed", 0},
        {"rate 0", VersionII(true, 0).Str(), "Nie właściwa wartość pola Header.PomSpeed", 0},
        {"module past the CFG", badModule.Str(), "Uszkodzone dane", 0},
        {"a huge count", VersionII(true, 4000, 0xFFFFFFF0).Str(), "Nie kompletne dane", 0},
        {"samples cut short", v2.substr(0, v2.size() - 20), "Nie kompletne dane", 1},
        {"unknown block marker", v2.substr(0, 20 + 196) + "\x25\x37\xAB\x99" + std::string(100, '\0'),
         "Uszkodzone dane", 0},
        {"EV rate 0", EV(0).Str(), "Uszkodzone dane", 0},
        {"EV cut short", EV().Str().substr(0, 400), "Nie kompletne dane", 1},
        {"EV unknown marker", EV(2000, 0x2537AC99).Str(), "Uszkodzone dane", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TComtrade r;
        EXPECT_EQ(LoadError(TMK30Interface::Instance(), r, c.file), c.error);
        EXPECT_EQ(r.Analogs().Count() + r.Digitals().Count(), c.channels);
        for (const auto& a : r.Analogs())
            EXPECT_LE(a->SampleCount(), N);  // nothing allocated that the file does not hold
    }
    // With a warning callback an unknown marker keeps what was read and says so.
    TComtrade r;
    std::vector<std::string> warnings;
    // With a file name and a warning sink the unknown marker becomes a warning naming the file,
    // not an error.
    EXPECT_EQ(LoadError(TMK30Interface::Instance(), r, EV(2000, 0x2537AC99).Str(), "a/rec.m30", &warnings), "");
    EXPECT_EQ(warnings, std::vector<std::string>{"Uszkodzone dane w pliku: a/rec.m30\\e"});
    EXPECT_EQ(r.Analogs().Count(), 1u);
    EXPECT_EQ(DetectMK30Format(*std::make_unique<platform::MemoryStream>(VersionI().Str())), 0);
}

} // namespace
