// LX2 files built byte by byte: the main path and hostile headers.

#include "recorder/Lx2Interface.h"
#include "RecorderFixture.h"

#include <gtest/gtest.h>

namespace {

// Inputs 2 and 3 recorded (WE_3, WE_4), summed rate 2000, `count` samples, `frames` frames.
Bytes Lx2(std::uint32_t count, int frames)
{
    // The header is 1828 bytes. It holds the first and last input at 0 and 2, the summed rate at
    // 4, the sample count at 8, the trigger seconds at 16, a flag at 24 and the input count at 26.
    Bytes b(1828);
    b.U16(0, 2).U16(2, 3).U32(4, 2000).U32(8, count).U32(16, 1609459200).U16(24, 1).U16(26, 16);
    for (int input : {2, 3}) {
        // Each input has a 106-byte record from offset 28, so input 2 starts at 240 and input 3 at
        // 346. A record holds the scale at 0, the unit at 20, the comment at 60 and a 16-bit word
        // at 100.
        const std::size_t r = 28 + 106 * static_cast<std::size_t>(input);
        b.F32(r, 10.0f).Text(r + 20, input == 2 ? "[V]" : "kV").Text(r + 60, "Linia 1").U16(r + 100, 1);
    }
    b.Text(1728, "Stacja");
    for (int f = 0; f < frames; ++f) {
        Bytes frame(4);
        // Each frame has one word per input; MainPath shows the words read as offset binary, with
        // 0x0000 giving -32768, 0x8001 giving 1 and 0xFFFF giving 32767.
        frame.U16(0, f == 0 ? 0x0000 : 0x8000 + f).U16(2, 0xFFFF);
        b.Append(frame.Str());
    }
    return b;
}

TEST(Lx2, MainPath)
{
    const Bytes file = Lx2(3, 3);
    EXPECT_TRUE(CanRead(TLx2Interface::Instance(), file.Str()));
    TComtrade r;
    std::vector<std::string> warnings;
    ASSERT_EQ(LoadError(TLx2Interface::Instance(), r, file.Str(), "file", &warnings), "");
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(r.FileParam.StationName, "Stacja");
    EXPECT_EQ(r.FileParam.DeviceId, "LX2");
    EXPECT_EQ(r.FileParam.TriggerTime.ToString(), "01/01/2021,00:00:00.000000");
    EXPECT_EQ(r.FileParam.StartTime, r.FileParam.TriggerTime);
    // The summed rate of 2000 is shared by the 2 recorded inputs, giving 1000 per channel.
    EXPECT_EQ(r.Rates()[0].Rate, 1000.0);
    EXPECT_EQ(r.FileParam.TimeMultiplier, 1000.0);
    ASSERT_EQ(r.Analogs().Count(), 2u);
    const TAnalogDescr& a = r.Analogs()[0];
    EXPECT_EQ(a.ChannelId(), "WE_3");
    EXPECT_EQ(a.Ccbm(), "Linia 1");
    // The unit "[V]" gives a red pen.
    EXPECT_EQ(a.PenColor, 0xFF0000u);
    EXPECT_EQ(r.Analogs()[1].PenColor, 0u);  // kV keeps the default
    // A scale of 10 over the 16-bit half range gives A = 10 / 32768.
    EXPECT_DOUBLE_EQ(a.A, 10.0 / 32768);
    EXPECT_EQ(a.PS, 1);
    EXPECT_EQ(a.IntSamples, (std::vector<std::int32_t>{-32768, 1, 2}));
    EXPECT_EQ(r.Analogs()[1].IntSamples, (std::vector<std::int32_t>{32767, 32767, 32767}));
}

TEST(Lx2, HostileHeadersAndShortData)
{
    struct Case {
        const char* what;
        Bytes file;
        std::string error;
        std::vector<std::string> warnings;
    };
    // The header is one byte short of 1828. The other headers break one field each: the first
    // input 4 above the last 3, a last input of 16, a summed rate of 0, and an input count of 17.
    Bytes shortHeader(1827);
    Bytes reversed = Lx2(3, 3);
    reversed.U16(0, 4);
    Bytes beyond = Lx2(3, 3);
    beyond.U16(2, 16);
    Bytes zeroRate = Lx2(3, 3);
    zeroRate.U32(4, 0);
    Bytes tooMany = Lx2(3, 3);
    tooMany.U16(26, 17);
    // Missing frames are filled with 0 and warned about up to 11 of 20, while 12 missing is
    // refused. A trailing partial frame is ignored, and a count near 2^32 is refused.
    const Case cases[] = {
        {"short header", shortHeader, "Error reading header", {}},
        {"first above last", reversed, "Incorrect header.", {}},
        {"input beyond 15", beyond, "Incorrect header.", {}},
        {"summed rate 0", zeroRate, "Incorrect header.", {}},
        {"count above 16", tooMany, "Incorrect header.", {}},
        {"one frame missing", Lx2(20, 19), "",
         {"Comtrade warning : the file holds 19 of 20 samples; 1 filled with 0"}},
        {"a part frame", Lx2(20, 19).Append("\x01\x80"), "",
         {"Comtrade warning : the file holds 19 of 20 samples; 1 filled with 0"}},
        {"eleven frames missing", Lx2(20, 9), "",  // the short read counts one frame
         {"Comtrade warning : the file holds 9 of 20 samples; 11 filled with 0"}},
        {"twelve frames missing", Lx2(20, 8), "Nie kompletne dane", {}},
        {"a huge count", Lx2(0xFFFFFFFF, 2), "Nie kompletne dane", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TComtrade r;
        std::vector<std::string> warnings;
        EXPECT_EQ(LoadError(TLx2Interface::Instance(), r, c.file.Str(), "file", &warnings), c.error);
        EXPECT_EQ(warnings, c.warnings);
        // Even a refused load leaves at most the 20 samples the other cases announce.
        EXPECT_LE(r.GetSampleCount(), 20);
    }
    Bytes flag = Lx2(3, 3);
    // A flag of 2 at offset 24 makes CanRead refuse the file, though Load still accepts it.
    flag.U16(24, 2);  // not recognised, though it loads
    EXPECT_FALSE(CanRead(TLx2Interface::Instance(), flag.Str()));
    TComtrade r;
    EXPECT_EQ(LoadError(TLx2Interface::Instance(), r, flag.Str()), "");
    EXPECT_FALSE(CanRead(TLx2Interface::Instance(), "short"));
}

TEST(Lx2, AFailedReadIsAnErrorNotMissingFrames)
{
    const std::string file = Lx2(20, 20).Str();
    // Offset 100 lies inside the header and file.size() - 4 at the start of the last frame; both
    // must fail as a read error, with no missing-frame warning.
    for (const std::size_t failAt : {std::size_t{100}, file.size() - 4}) {
        SCOPED_TRACE(failAt);
        BrokenStream stream(file, failAt, false);
        TComtrade r;
        std::vector<std::string> warnings;
        std::string error;
        try {
            TLx2Interface::Instance().Load(r, {"file"}, [&](const std::string& w) { warnings.push_back(w); },
                                           {&stream}, "");
        } catch (const ERecorderError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "read failed");
        EXPECT_TRUE(warnings.empty());
    }
}

} // namespace
