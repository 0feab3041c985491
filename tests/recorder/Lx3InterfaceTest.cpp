// LX3 files built byte by byte: both versions, frame columns, resynchronisation, short data
// and hostile headers.

#include "recorder/Lx3Interface.h"
#include "RecorderFixture.h"

#include <gtest/gtest.h>

namespace {

// A channel record to write: its slot and a type byte that defaults to 7. MainPath expects type 7
// to give names like "NoName_1" and type 25 to give "Typ25_2", with the slot plus one as the
// suffix.
struct Record {
    unsigned slot;
    unsigned type = 7;
};

// Header and channel records of analog slots 0, 1 and 6 and digital slot 18 (frames of four
// words: columns 0, 2, 1 and the digital word), `count` samples of 1 ms.
Bytes Lx3Head(bool v32, std::uint32_t count, std::vector<Record> records = {{0}, {1, 25}, {6}, {18}})
{
    Bytes b;
    // Each signature is 23 bytes, so the header starts at offset 23; that is why HostileHeaders
    // patches header fields at 23 plus their offset.
    b.Text(0, v32 ? "[Dane w formacie Lx3.2]" : "[Dane w formacie Lx3.1]");
    // The 3.2 header is 317 bytes and the 3.1 header 117, and the loader must skip the right size
    // to reach the channel records.
    Bytes h(v32 ? 317 : 117);
    // Word 0 holds 3 and word 2 the records left over, so the default four records give 3 analogs
    // and 1 digital; with an empty list word 2 holds no count, so noChannel overwrites both words.
    // Offset 4 is the 1 ms period, 8 the sample count and 20 the trigger sample, so trigger 2
    // lands 2 ms after the start.
    h.U16(0, 3).U16(2, static_cast<unsigned>(records.size()) - 3).F32(4, 1.0f).U32(8, count)
        .U32(20, 2).F64(28, 44197.5).Short(36, "Stacja LX3");
    b.Append(h.Str());
    for (const Record& rec : records) {
        // A 3.1 record is 122 bytes, so it ends exactly where the extra double at 122 in a 3.2
        // record begins.
        Bytes r(v32 ? 180 : 122);
        // With 100 at offset 40 and 2.0 at offset 106 the test expects Primary 200, and 0x112233
        // at 114 becomes the pen colour.
        r.U8(0, 1).U8(1, rec.slot).U8(5, rec.type).U32(10, 1).F64(40, 100.0).Short(56, "obwod")
            .Short(97, "V").F64(106, 2.0).U32(114, 0x112233).U32(118, 0x445566);
        // Only 3.2 carries this 0.5 multiplier, which halves A: 100 × 0.5 / 32768 against 100 /
        // 32768 for 3.1.
        if (v32)
            r.F64(122, 0.5);
        b.Append(r.Str());
    }
    return b;
}

// The four words follow column order. Column 0 is 2·value+1 and so always odd, column 1 feeds slot
// 6, column 2 feeds slot 1, and column 3 is the digital word, where 0x0008 sets D_19.
std::string Frame(int value, bool digital19)
{
    Bytes f(8);
    f.U16(0, static_cast<unsigned>(value) * 2 + 1).U16(2, 20).U16(4, 0x0064).U16(6, digital19 ? 0x0008 : 0);
    return f.Str();
}

Bytes Lx3(bool v32, std::uint32_t count, int frames)
{
    Bytes b = Lx3Head(v32, count);
    // Odd frames set the digital bit, which gives D_19 the samples 0, 1, 0, 1.
    for (int i = 0; i < frames; ++i)
        b.Append(Frame(i, i % 2 == 1));
    return b;
}

TEST(Lx3, MainPath)
{
    const Bytes file = Lx3(true, 4, 4);
    EXPECT_TRUE(CanRead(TLx3Interface::Instance(), file.Str()));
    TComtrade r;
    ASSERT_EQ(LoadError(TLx3Interface::Instance(), r, file.Str()), "");
    const TObFileParam& p = r.FileParam;
    EXPECT_EQ(p.StationName, "Stacja LX3");
    EXPECT_EQ(p.DeviceId, "LX3");
    EXPECT_EQ(p.StartTime.ToString(), "01/01/2021,12:00:00.000000");
    EXPECT_EQ(p.TriggerTime.ToString(), "01/01/2021,12:00:00.002000");
    EXPECT_EQ(p.TimeMultiplier, 1000.0);
    EXPECT_EQ(r.Rates()[0].Rate, 1000.0);
    ASSERT_EQ(r.Analogs().Count(), 3u);
    const TAnalogDescr& a = r.Analogs()[0];
    EXPECT_EQ(a.ChannelId(), "NoName_1");
    EXPECT_EQ(r.Analogs()[1].ChannelId(), "Typ25_2");  // a type past the table
    EXPECT_EQ(r.Analogs()[2].ChannelId(), "NoName_7");
    EXPECT_EQ(a.Ccbm(), "obwod");
    EXPECT_EQ(a.Units(), "V");
    EXPECT_EQ(a.Primary, 200.0);
    EXPECT_DOUBLE_EQ(a.A, 100.0 * 0.5 / 32768);
    EXPECT_DOUBLE_EQ(a.B, -2.0 * a.A);
    EXPECT_EQ(a.PenColor, 0x112233u);
    EXPECT_EQ(a.IntSamples, (std::vector<std::int32_t>{1, 3, 5, 7}));  // frame mark included
    EXPECT_EQ(r.Analogs()[1].IntSamples[0], 0x64);  // slot 1 is column 2
    EXPECT_EQ(r.Analogs()[2].IntSamples[0], 20);    // slot 6 is column 1
    ASSERT_EQ(r.Digitals().Count(), 1u);
    EXPECT_EQ(r.Digitals()[0].ChannelId(), "D_19");
    EXPECT_EQ(r.Digitals()[0].Samples, (std::vector<std::uint8_t>{0, 1, 0, 1}));

    TComtrade old;
    ASSERT_EQ(LoadError(TLx3Interface::Instance(), old, Lx3(false, 4, 4).Str()), "");
    EXPECT_DOUBLE_EQ(old.Analogs()[0].A, 100.0 / 32768);  // version 3.1: multiplier 1
}

TEST(Lx3, DamagedAndShortData)
{
    struct Case {
        const char* what;
        std::string file;
        std::string error;
        std::int64_t stored;
    };
    const std::string head = Lx3Head(true, 6).Str();
    std::string frames;
    for (int i = 0; i < 6; ++i)
        frames += Frame(i, false);
    // Two zero bytes make one stray word, the unit by which a frame gets shifted here.
    const std::string stray(2, '\0');
    // The header promises 6 frames. One stray word loads without error, while two end in the error
    // that reports a count of 2. Four of six frames still load, and three of six fail as
    // incomplete.
    const Case cases[] = {
        {"one stray word", head + stray + frames, "", 6},
        {"two stray words", head + stray + frames.substr(0, 16) + stray + frames.substr(16),
         "Dane uszkodzone. Licznik napraw = 2", 6},
        {"two frames short", head + frames.substr(0, 32), "", 4},
        {"three frames short", head + frames.substr(0, 24), "Niekompletne dane", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TComtrade r;
        EXPECT_EQ(LoadError(TLx3Interface::Instance(), r, c.file), c.error);
        // Frame i holds 2i+1 in column 0, so the last kept sample, at index stored − 1, must equal
        // 2(stored − 1) + 1; for stored 4 that is index 3 holding 7.
        if (c.stored >= 0) {
            EXPECT_EQ(r.Analogs()[0].IntSamples[static_cast<std::size_t>(c.stored) - 1],
                      2 * (c.stored - 1) + 1);
        }
    }
}

TEST(Lx3, HostileHeaders)
{
    Bytes slot22 = Lx3Head(true, 1, {{0}, {1}, {22}, {18}});
    Bytes zeroPeriod = Lx3(true, 1, 1);
    // 23 + 4 is the period field, just past the signature.
    zeroPeriod.F32(23 + 4, 0.0f);
    Bytes noChannel = Lx3Head(true, 1, {});
    // Zeroing both channel count words leaves no channel to load.
    noChannel.U16(23, 0).U16(25, 0);
    const std::pair<const char*, std::string> cases[] = {
        {"no signature", "[Dane w formacie Lx3.3]"},
        {"a slot past the table", slot22.Str()},
        {"period 0", zeroPeriod.Str()},
        {"no active channel", noChannel.Str()},
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        TComtrade r;
        EXPECT_EQ(LoadError(TLx3Interface::Instance(), r, file), "Nieznany nagłówek pliku");
    }
    Bytes farTrigger = Lx3(true, 1, 1);  // a trigger past any date stays at the start
    // A 1e9 ms period times trigger sample 0xFFFFFFFF puts the trigger beyond any date.
    farTrigger.F32(23 + 4, 1e9f).U32(23 + 20, 0xFFFFFFFF);
    TComtrade far;
    EXPECT_EQ(LoadError(TLx3Interface::Instance(), far, farTrigger.Str()), "");
    EXPECT_EQ(far.FileParam.TriggerTime, far.FileParam.StartTime);

    TComtrade r;
    // A count of 0xFFFFFFFF against three frames must fail as short data, and the sample count
    // must stay 0 rather than be allocated from the header.
    EXPECT_EQ(LoadError(TLx3Interface::Instance(), r, Lx3(true, 0xFFFFFFFF, 3).Str()),
              "Niekompletne dane");
    EXPECT_EQ(r.GetSampleCount(), 0);  // nothing allocated for the count
    // The same recording object is reused: a file cut at 100 bytes ends before the 317-byte header
    // has been read.
    EXPECT_EQ(LoadError(TLx3Interface::Instance(), r, Lx3Head(true, 1).Str().substr(0, 100)),
              "Stream read error");
    // A signature cut off before its version is refused.
    EXPECT_FALSE(CanRead(TLx3Interface::Instance(), "[Dane w formacie Lx3."));
}

} // namespace
