// The MK30 raw data behind a CFG: MKK_RAW packets and SLOW_RAW trend records, built byte by
// byte, with the diagnostic switch on and off.

#include "recorder/CmtrDebug.h"
#include "recorder/ComtradeInterface.h"
#include "recorder/MK30RawParsers.h"
#include "RecorderFixture.h"

#include <gtest/gtest.h>

namespace {

// Analog channels numbered 1, 2 and 7; digital channels 101 and 304 (modules 1 and 3).
std::string Cfg(const std::string& type, std::int64_t end)
{
    // The text CFG lists channels 1, 2, 7, 101 and 304 and one rate of 1000 per second whose last
    // sample is `end`. `type` names the raw data layout, and `end` is what the data length is
    // checked against.
    return "MK30,Rec,1999\r\n5,3A,2D\r\n"
           "1,U1,,,V,1,0,0,-32768,32767,1,1,P\r\n"
           "2,U2,,,V,1,0,0,-32768,32767,1,1,P\r\n"
           "7,U7,,,V,1,0,0,-32768,32767,1,1,P\r\n"
           "101,D101,,,0\r\n304,D304,,,0\r\n50\r\n1\r\n1000," +
           std::to_string(end) + "\r\n01/01/2020,00:00:00.000000\r\n01/01/2020,00:00:00.000000\r\n" +
           type + "\r\n1000\r\n";
}

// Packets of five big-endian words: channel 1, channel 7, channel 2, module 1, module 3.
std::string Packet(int i, bool stray = false)
{
    Bytes b(10);
    // Word 0 is 4i+1, so packet 3 gives channel 1 the value 13, and 0xFFFE reads as −2. Module 1's
    // word is set on odd packets. Module 3's word is 0x0010, and 0x0011 makes the packet count as
    // damaged.
    b.U16be(0, static_cast<unsigned>(i) * 4 + 1).U16be(2, 100).U16be(4, 0xFFFE)
        .U16be(6, i % 2 ? 0x0002 : 0).U16be(8, stray ? 0x0011 : 0x0010);
    return b.Str();
}

std::string Packets(int count, int strayAt = -1)
{
    // Two zero words come before the first packet.
    std::string out = std::string(4, '\0');  // words before the first packet start are skipped
    for (int i = 0; i < count; ++i)
        out += Packet(i, i == strayAt);
    return out;
}

struct Loaded {
    std::string error;
    std::vector<std::string> warnings;
};

Loaded Load(TComtrade& r, const std::string& type, std::int64_t end, const std::string& dat,
            const std::string& inf = "")
{
    // The streams are locals that must outlive the load; the INF stream joins the arrays only when
    // text is given.
    platform::MemoryStream cfg(Cfg(type, end)), data(dat), info(inf);
    Loaded out;
    TStringArray names{"x/rec7.cfg", "x/rec7.dat"};
    TStreamArray streams{&cfg, &data};
    if (!inf.empty()) {
        names.push_back("x/rec7.inf");
        streams.push_back(&info);
    }
    try {
        // Warnings are collected through the callback, and a thrown ERecorderError becomes the
        // error text.
        TComtradeInterface::Instance().Load(
            r, names, [&](const std::string& w) { out.warnings.push_back(w); }, streams, "");
    } catch (const ERecorderError& e) {
        out.error = e.what();
    }
    return out;
}

TEST(MkkRaw, PacketsFillTheChannels)
{
    TComtrade r;
    const Loaded l = Load(r, "mkk_raw", 20, Packets(20));
    ASSERT_EQ(l.error, "");
    EXPECT_TRUE(l.warnings.empty());
    ASSERT_EQ(r.GetSampleCount(), 20);
    // Analogs follow CFG order 1, 2, 7, so index 2 is channel 7, which takes packet word 1.
    EXPECT_EQ(r.Analogs()[0].IntSamples[3], 13);    // channel 1: word 0
    EXPECT_EQ(r.Analogs()[2].IntSamples[3], 100);   // channel 7: word 1
    EXPECT_EQ(r.Analogs()[1].IntSamples[3], -2);    // channel 2: word 2
    EXPECT_EQ(r.Digitals()[0].Samples[3], 1);       // input 1 of module 1
    EXPECT_EQ(r.Digitals()[0].Samples[4], 0);
    EXPECT_EQ(r.Digitals()[1].Samples[3], 1);       // input 4 of module 3, the second module word

    platform::MemoryStream none;
    TStringArray names;
    TOwnedStreams saved;
    // Saving as MKK_RAW must be refused, since this layout is only read.
    EXPECT_THROW(TComtradeInterface::Instance().Save(r, names, nullptr, saved, "MKK_RAW", false, false),
                 ERecorderError);
}

TEST(MkkRaw, TruncationDamageAndShortFiles)
{
    struct Case {
        const char* what;
        std::int64_t end;
        std::string dat;
        int debug;
        std::string inf;
        std::int64_t samples;
        std::vector<std::string> warnings;
    };
    std::string everySecond(4, '\0');
    for (int i = 0; i < 20; ++i)
        everySecond += Packet(i, i % 2 == 1);
    // At 1000 samples per second, end 25 is 0.025 s and 20 packets are 0.020 s.
    const std::string cut = "rec7: uszkodzony plik danych. Obcięcie z 0.025[s] do 0.020[s]\\e";
    // An end up to 4 past the packets passes silently, and 5 past warns of truncation, in a
    // different text when the INF reports an interruption. An end below the packets, or 0, sets
    // the count. With the diagnostic switch on, the count reaches end 22 and two diagnostic lines
    // are added. Damage past the end goes unreported, and bad data never throws, giving a warning
    // and no samples.
    const Case cases[] = {
        {"end up to 4 above", 24, Packets(20), 0, "", 20, {}},
        {"end 5 above", 25, Packets(20), 0, "", 20, {cut}},
        {"cancelled recording", 25, Packets(20), 0, "[Murvastine RecAttribs]\r\nInterrupted=1\r\n", 20,
         {"rec7: przerwana rejestracja. Obcięcie z 0.025[s] do 0.020[s]\\e"}},
        {"more packets than the CFG", 10, Packets(20), 0, "", 10, {}},
        {"end 0: what the file holds", 0, Packets(20), 0, "", 20, {}},
        {"damaged packet kept", 20, Packets(20, 5), 0, "", 20,
         {"Comtrade warning : 1 of 20 samples come from damaged packets"}},
        {"damaged packet filled", 22, Packets(20, 5), 1, "", 22,
         {"Uszkodzenie PrbNr=8 PktLen=3/5 FileOffset=80:0x50:39.2%\\e",
          "Comtrade warning : 1 of 22 samples come from damaged packets",
          "Podsumowanie PrbCnt=22 PktLen=5\\e"}},
        {"damaged packet beyond the CFG", 10, Packets(20, 15), 0, "", 10, {}},
        {"every second packet damaged", 20, everySecond, 0, "", 20,
         {"Comtrade warning : 10 of 20 samples come from damaged packets"}},
        {"incomplete last packet", 21, Packets(20) + std::string("\0\1\0", 3), 0, "", 21,
         {"Comtrade warning : 1 of 21 samples come from damaged packets"}},
        {"incomplete packet beyond the CFG", 20, Packets(20) + std::string("\0\1\0", 3), 0, "", 20, {}},
        {"39 words", 20, std::string(78, '\x01'), 0, "", 0, {"Niepoprawny plik *.DAT ."}},
        {"no packet start", 20, std::string(200, '\0'), 0, "", 0, {"Niepoprawny plik *.DAT ."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The diagnostic switch is global, so each case sets it, and it is cleared with nullopt
        // after the loop.
        SetCmtrDebug(c.debug);
        TComtrade r;
        const Loaded l = Load(r, "MKK_RAW", c.end, c.dat, c.inf);
        EXPECT_EQ(l.error, "");
        EXPECT_EQ(r.GetSampleCount(), c.samples);
        EXPECT_EQ(l.warnings, c.warnings);
    }
    SetCmtrDebug(std::nullopt);
    TComtrade r;
    SetCmtrDebug(1);
    // The diagnostic case is loaded again to inspect its samples, and the switch is cleared before
    // the checks so a failure cannot leave it set.
    Load(r, "MKK_RAW", 22, Packets(20, 5));
    SetCmtrDebug(std::nullopt);
    // With the switch on, the test expects −30000 and 30000 on channel 1 at samples 6 and 7, and
    // module 3's input 0 then 1.
    EXPECT_EQ(r.Analogs()[0].IntSamples[6], -30000);
    EXPECT_EQ(r.Analogs()[0].IntSamples[7], 30000);
    EXPECT_EQ(r.Digitals()[1].Samples[6], 0);
    EXPECT_EQ(r.Digitals()[1].Samples[7], 1);
}

std::string Trend(int count, int startWord = 0, int jumpAt = -1)
{
    // `startWord` words of 0x55 shift the records, so the parser must find where they start.
    std::string out(2 * static_cast<std::size_t>(startWord), '\x55');
    for (int i = 0; i < count; ++i) {
        Bytes rec(8);
        // Each 8-byte record is '#', a counter byte masked to 8 bits, then the words i, 0xFFFF
        // (−1) and 7. At jumpAt the counter jumps ahead by 7.
        rec.Text(0, "#").U8(1, static_cast<unsigned>(i == jumpAt ? i + 7 : i) & 0xFF)
            .U16be(2, static_cast<unsigned>(i)).U16be(4, 0xFFFF).U16be(6, 7);
        out += rec.Str();
    }
    return out;
}

TEST(SlowRaw, AlignedRecords)
{
    struct Case {
        const char* what;
        std::int64_t end;
        std::string dat;
        std::int64_t samples;
        std::vector<std::string> warnings;
    };
    // 600 records minus the 500 before the jump leaves 100 records out.
    const std::string jump =
        "Comtrade warning : 100 of the 600 records of the data file left out: record 500 breaks "
        "the record counter";
    std::string noMark = Trend(100);
    // Record 60 starts at byte 60 × 8 = 480, so this replaces its mark.
    noMark[60 * 8] = '$';
    // Only the records before a counter jump load. A truncation warning comes only when end lies
    // more than 4 past the kept records. Unlike MKK_RAW, records past end still load: 40 for end
    // 30. A partial trailing record is dropped. The warning shows 30 records are needed to find
    // where they start.
    const Case cases[] = {
        {"aligned", 300, Trend(300), 300, {}},
        {"one word late", 300, Trend(300, 1), 300, {}},
        {"counter jump", 600, Trend(600, 0, 500), 500,
         {"Uszkodzony plik danych. Obcięcie z 0.600[s] do 0.500[s]\\e", jump}},
        {"counter jump within 4 of the end sample", 504, Trend(600, 0, 500), 500, {jump}},
        {"counter jump, no end sample", 0, Trend(600, 0, 500), 500, {jump}},
        {"record without its mark", 0, noMark, 60,
         {"Comtrade warning : 40 of the 100 records of the data file left out: record 60 does not "
          "start with '#'"}},
        {"longer than the CFG", 30, Trend(40), 40, {}},
        {"a part record at the end", 30, Trend(40) + "#\x28", 40, {}},
        {"too short", 30, Trend(29), 0,
         {"Comtrade warning : the data file holds 29 records, fewer than the 30 that show where "
          "they start; none loaded"}},
        {"no aligned records", 30, std::string(400, '#'), 0, {"Niepoprawny plik *.DAT ."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TComtrade r;
        const Loaded l = Load(r, "SLOW_RAW", c.end, c.dat);
        EXPECT_EQ(l.error, "");
        EXPECT_EQ(r.GetSampleCount(), c.samples);
        EXPECT_EQ(l.warnings, c.warnings);
        if (c.samples > 0) {
            // The end sample follows the records loaded, not the CFG's end value.
            EXPECT_EQ(r.GetEndSample(), c.samples);
            EXPECT_EQ(r.Analogs()[0].IntSamples[9], 9);
            EXPECT_EQ(r.Analogs()[1].IntSamples[9], -1);
        }
    }
}

} // namespace
