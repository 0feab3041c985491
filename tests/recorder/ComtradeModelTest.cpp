// The recording model: rate segments and sample times, channel values in their modes, the
// range scan and rescaling, and the two registries after start-up.

#include "XmlLight/LangUnit.h"
#include "recorder/ComTrade3Unit.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeDataParsers.h"
#include "recorder/ComtradeInterface.h"
#include "recorder/DataFileParsersUnit.h"
#include "recorder/FileInterface.h"
#include "recorder/RecorderError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The action's ERecorderError text is returned, or "(no error)" so that expectations compare
// strings either way. Other exceptions pass through.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ERecorderError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(RateList, TimesFollowTheSegments)
{
    TComtrade recording;
    TRateList& rates = recording.Rates();
    TRateDescr& first = rates.AddRate();
    first.Rate = 1000;
    first.SetEndSample(1000);
    TRateDescr& second = rates.AddRate();
    second.Rate = 500;
    second.SetEndSample(2000);
    // The end sample gives the count; the times it implies are computed, not stored.
    EXPECT_EQ(recording.GetSampleCount(), 2000);
    // Index 1001 lies one 2 ms period past index 1000, giving 1.0 + 0.002.
    EXPECT_DOUBLE_EQ(rates.GetTime(1001), 1.002);
    // The count is set to the end sample, which sizes the recording.
    recording.SetSampleCount(recording.GetEndSample());

    EXPECT_FALSE(rates.UsesTimeStamps());
    // The first segment's periods run to index 1000, at i / 1000 s. For example, index 999 is at
    // 0.999 and index 1000 at 1.0.
    EXPECT_DOUBLE_EQ(rates.GetTime(999), 0.999);
    EXPECT_DOUBLE_EQ(rates.GetTime(1000), 1.0);
    EXPECT_DOUBLE_EQ(rates.GetTime(1001), 1.002);
    EXPECT_DOUBLE_EQ(rates.CalcSampleTime(500), 0.5);
    EXPECT_DOUBLE_EQ(rates.CalcSampleTime(1001), rates.GetTime(1001));
    EXPECT_EQ(rates.GetSampleTime(0.5), 500);
    // 1.5 s lies 0.5 s into the 500 Hz segment, so 1000 + 0.5 × 500 = 1250.
    EXPECT_EQ(rates.GetSampleTime(1.5), 1250);
    // Index 1999 has the one-based sample number 2000.
    EXPECT_EQ(rates.GetSampleIndex(1999), 2000);
    // 1999 periods over GetTime(1999) = 1.0 + 999 / 500 = 2.998 s.
    EXPECT_DOUBLE_EQ(rates.GetMeanSampleRate(), 1999 / (rates.GetTime(1999)));

    // 999 lies below the first segment's end of 1000.
    EXPECT_EQ(ErrorOf([&] { second.SetEndSample(999); }), "Incorrect EndSample Value");
    // The check is against the previous segment's end as it is now.
    first.SetEndSample(500);
    // With the first segment now ending at 500, an end of 800 passes.
    EXPECT_EQ(ErrorOf([&] { second.SetEndSample(800); }), "(no error)");
    // Index 501 is 0.5 + 0.002, because 500 Hz starts after index 500.
    EXPECT_DOUBLE_EQ(rates.GetTime(501), 0.502);
    second.SetEndSample(2000);
    // A negative end is refused even for the first segment.
    EXPECT_EQ(ErrorOf([&] { first.SetEndSample(-1); }), "Incorrect EndSample Value");
    // The bounds in the message are 0 to count - 1.
    EXPECT_EQ(ErrorOf([&] { rates.GetTime(2000); }), "RateList: Index 2000, out of Bounds: <0..1999>");
    EXPECT_EQ(ErrorOf([&] { rates.SetSampleIndex(-1, 0); }),
              "TRateList.FSetSamplIdx: Index out of range.");
}

TEST(RateList, RateZeroTakesTheTimeStamps)
{
    TComtrade recording;
    // A segment whose rate is never set counts as stamped, as the next check shows.
    recording.Rates().AddRate().SetEndSample(3);
    recording.SetSampleCount(3);
    EXPECT_TRUE(recording.Rates().UsesTimeStamps());
    recording.Rates().SetTime(1, 0.25);
    recording.Rates().SetTime(2, 0.75);
    recording.Rates().GetItem(0).SetEndSample(3);  // leaves the stamped times alone
    EXPECT_DOUBLE_EQ(recording.Rates().GetTime(1), 0.25);
    // 0.5 lies between the stamps 0.25 and 0.75, so it maps to index 1.
    EXPECT_EQ(recording.Rates().GetSampleTime(0.5), 1);
    const auto stats = recording.Rates().GetPeriodStats();
    // The gaps 0.25 and 0.5 match a first time of 0.
    EXPECT_DOUBLE_EQ(stats.least, 0.25);
    EXPECT_DOUBLE_EQ(stats.greatest, 0.5);
}

TEST(Channels, ValuesInTheFourModes)
{
    struct Case {
        double a, b, primary, secondary;
        std::uint8_t ps;
        std::int32_t min, max;
        bool unipolar;
        std::int32_t raw;
        std::uint8_t mode;
        double value;
        bool exists;
    };
    // The value is A × raw + B. With PS 1 the value counts as secondary, and primary mode scales
    // it by 1000/100 to 123.4. With PS 0 it counts as primary, and secondary mode scales 12.34
    // down to 1.234. A primary of 0 leaves the ratio out, giving 12.34 + 1. Raw mode returns the
    // raw 10. Percent mode puts 0 at 0% of -100..100 when bipolar and 50% when unipolar. A = 0 and
    // Max = Min give no value.
    const Case cases[] = {
        {0.01, 0, 1000, 100, 1, -100, 100, false, 1234, vmSecondary, 12.34, true},
        {0.01, 0, 1000, 100, 1, -100, 100, false, 1234, vmPrimary, 123.4, true},
        {0.01, 0, 1000, 100, 0, -100, 100, false, 1234, vmPrimary, 12.34, true},
        {0.01, 0, 1000, 100, 0, -100, 100, false, 1234, vmSecondary, 1.234, true},
        {0.01, 1, 0, 100, 1, -100, 100, false, 1234, vmPrimary, 13.34, true},  // ratio off
        {0.5, 1, 1, 1, 0, -100, 100, false, 10, vmRaw, 10, true},
        {1, 0, 1, 1, 0, -100, 100, false, 0, vmPercent, 0.0, true},
        {1, 0, 1, 1, 0, -100, 100, true, 0, vmPercent, 50.0, true},
        {0, 0, 1, 1, 0, -100, 100, false, 5, vmRaw, 0, false},    // A = 0
        {1, 0, 1, 1, 0, 7, 7, false, 5, vmPercent, 0, false},     // Max = Min
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "raw " << c.raw << " mode " << int(c.mode) << " ps "
                                        << int(c.ps) << " a " << c.a);
        TAnalogDescr channel;
        channel.SetSampleCount(1);
        channel.A = c.a;
        channel.B = c.b;
        channel.Primary = c.primary;
        channel.Secondary = c.secondary;
        channel.PS = c.ps;
        channel.Min = c.min;
        channel.Max = c.max;
        channel.Unipolar = c.unipolar;
        channel.SetRawValue(0, c.raw);
        // exists starts opposite to the expectation, so each call must set it.
        bool exists = !c.exists;
        EXPECT_NEAR(channel.GetValueInMode(c.mode, 0, exists), c.value, 1e-9);
        EXPECT_EQ(exists, c.exists);
    }
    TAnalogDescr channel;
    channel.SetSampleCount(1);
    bool exists = true;
    // An index of -1 gives 0 and marks the value absent without throwing.
    EXPECT_EQ(channel.GetValueInMode(vmPrimary, -1, exists), 0.0);
    EXPECT_FALSE(exists);
    EXPECT_EQ(ErrorOf([&] { channel.Values(1); }), "Data no Exist");
    // Only modes below 4 are known.
    EXPECT_EQ(ErrorOf([&] { channel.GetValueInMode(4, 0, exists); }), "Unknown data mode");
    EXPECT_EQ(ErrorOf([&] { channel.GetRawValue(1); }), "Index out of buffer range.");
}

TEST(Channels, DoubleMemoryClampsAndMarksMissingValues)
{
    // Built with 1, this channel keeps doubles in FloatSamples.
    TAnalogDescr channel(1);
    channel.ChannelNumber = 3;
    channel.SetSampleCount(2);
    channel.A = 0.5;
    channel.B = 1;
    channel.Min = -100;
    channel.Max = 100;
    // The double is kept as given. Its raw form (1000 - 1) / 0.5 = 1998 is clamped to Max 100.
    channel.SetValue(0, 1000.0);
    EXPECT_EQ(channel.FloatSamples[0], 1000.0);
    EXPECT_EQ(channel.GetRawValue(0), 100);
    channel.SetValue(1, std::numeric_limits<double>::quiet_NaN());
    // NaN reads back as -32768, the missing-sample marker.
    EXPECT_EQ(channel.GetRawValue(1), -32768);
    channel.SetRawValue(1, 4);
    // Setting raw 4 stores 0.5 × 4 + 1 = 3 in the double.
    EXPECT_EQ(channel.FloatSamples[1], 3.0);
    channel.A = 0;
    // The error names the channel through ChannelNumber 3.
    EXPECT_EQ(ErrorOf([&] { channel.GetRawValue(0); }), "Channel An3 invalid Multiplier=0");
    channel.A = std::nan("");
    EXPECT_EQ(ErrorOf([&] { channel.GetRawValue(0); }), "Channel An3 has NAN Multiplier");
}

TEST(Channels, RangeScanAndRescaling)
{
    TComtrade recording;
    TAnalogDescr& a = recording.Analogs().AddChannel(0);
    a.SetChannelId("U,L1");
    // A comma in the id becomes a dot.
    EXPECT_EQ(a.ChannelId(), "U.L1");
    recording.SetSampleCount(3);
    a.Min = 0;
    a.Max = 6;
    a.IntSamples = {5, -32768, 7};
    std::vector<std::string> warnings;
    recording.Analogs().ScanRanges([&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(warnings, std::vector<std::string>{"Comtrade warning : Data > Max for : U.L1"});
    EXPECT_EQ(a.Max, 7);
    // The -32768 sample is skipped, so only 7 widens the range.
    EXPECT_EQ(a.Min, 0);  // the missing sample does not count

    // 32768 shares its low 16 bits with the marker, yet it counts as a value above Max.
    a.IntSamples = {5, 32768, 4};  // low 16 bits 0x8000: not a least value, but a greatest
    a.Min = 5;
    a.Max = 6;
    warnings.clear();
    a.ScanRange([&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(a.Max, 32768);
    EXPECT_EQ(a.Min, 4);
    // One warning is given for each bound exceeded.
    EXPECT_EQ(warnings.size(), 2u);

    a.IntSamples = {-32768, 9, 8};  // the scan starts from the first present sample
    a.Min = 8;
    a.Max = 9;
    warnings.clear();
    a.ScanRange([&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(a.Max, 9);
    EXPECT_EQ(a.Min, 8);
    // Starting from the first present value 9, both 9 and 8 fall inside 8..9.
    EXPECT_TRUE(warnings.empty());

    TAnalogDescr& d = recording.Analogs().AddChannel(1);
    d.FloatSamples = {-50, 100, 0};
    d.Int16Scaling = true;
    a.Int16Scaling = true;  // raw integers keep their scaling
    a.A = 2;
    recording.Analogs().ScaleAnalog();
    EXPECT_EQ(a.A, 2);
    // The greatest magnitude of 100 gives a full scale of 120.
    EXPECT_DOUBLE_EQ(d.Primary, 120);
    EXPECT_DOUBLE_EQ(d.Secondary, 120);
    EXPECT_EQ(d.PS, 1);
    EXPECT_DOUBLE_EQ(d.A, 120.0 / 32767);
    // 100 / (120 / 32767) = 27305.8, which rounds to 27306.
    EXPECT_EQ(d.GetRawValue(1), 27306);
}

TEST(Channels, NumbersAndSampleCountsFollowTheList)
{
    TComtrade recording;
    recording.SetSampleCount(4);
    TAnalogList& list = recording.Analogs();
    EXPECT_EQ(list.AddChannel().ChannelNumber, 1);
    list.AddChannel().ChannelNumber = 5;
    TAnalogDescr& third = list.AddChannel();
    // A new channel takes one more than the last number, here 5 + 1.
    EXPECT_EQ(third.ChannelNumber, 6);
    // A new channel takes the recording's sample count of 4.
    EXPECT_EQ(third.SampleCount(), 4);
    EXPECT_EQ(third.GetName(), "AN6");
    EXPECT_EQ(recording.Digitals().AddChannel().GetName(), "DG1");
}

TEST(Registries, OrderLookupAndCapabilities)
{
    std::vector<std::string> interfaces;
    for (const auto* i : FileInterfaces())
        interfaces.push_back(i->GetName());
    ASSERT_FALSE(interfaces.empty());
    EXPECT_EQ(interfaces.front(), "COMTRADE");
    std::vector<std::string> parsers;
    for (const auto* p : DataFileParsers())
        parsers.push_back(p->GetName());
    ASSERT_GE(parsers.size(), 2u);
    EXPECT_EQ(parsers[0], "BINARY");
    EXPECT_EQ(parsers[1], "ASCII");

    // Registering again changes nothing.
    RegisterFileInterface(TComtradeInterface::Instance(), -1);
    RegisterDataFileParser(TAsciiDataFileParser::Instance());
    // Registering an existing entry again adds nothing.
    EXPECT_EQ(FileInterfaces().size(), interfaces.size());
    EXPECT_EQ(DataFileParsers().size(), parsers.size());

    // "binary" does not find "BINARY", because names compare exactly.
    EXPECT_EQ(FindDataFileParser("binary"), nullptr);  // names compare exactly
    TComtrade recording;
    EXPECT_EQ(ErrorOf([&] { ReadDataFile("FLOAT32", recording, {}, {}, nullptr); }),
              "Unknown data file format: FLOAT32");

    TStringArray names;
    // The qualified call skips any override, and the base version returns just the name it is
    // given.
    FileInterfaces().back()->TFileInterface::GetFileSet("a/b.xyz", names, true);
    EXPECT_EQ(names, TStringArray{"a/b.xyz"});
}

} // namespace

namespace {

TEST(Registries, StartUpOrderAndTexts)
{
    std::vector<std::string> interfaces, parsers;
    for (const auto* i : FileInterfaces())
        interfaces.push_back(i->GetName());
    for (const auto* p : DataFileParsers())
        parsers.push_back(p->GetName());
    // After start-up every interface and parser is registered, in this order.
    EXPECT_EQ(interfaces, (std::vector<std::string>{"COMTRADE", "MK30", "LX3", "LX2", "HIOKI", "NUA1"}));
    EXPECT_EQ(parsers, (std::vector<std::string>{"BINARY", "ASCII", "MKK_RAW", "SLOW_RAW"}));

    // A second start-up changes nothing.
    InitDataFileParsersUnit();
    InitComTrade3Unit();
    EXPECT_EQ(FileInterfaces().size(), interfaces.size());
    EXPECT_EQ(DataFileParsers().size(), parsers.size());
    const auto* group = LangCfg().FindObject<TXLangGroup>("DateFileParserUnit");
    ASSERT_NE(group, nullptr);
    // The parser's language group holds 33 texts.
    EXPECT_EQ(group->ChildCount(), 33u);
    // Texts keep their printf placeholders, and one ends in a literal backslash-e.
    EXPECT_EQ(ParserText("KEY_DMG_FIX_CNT"), "Dane uszkodzone. Licznik napraw = %u");
    EXPECT_EQ(ParserText("KEY_CORRUPTED_REC"),
              "%s: uszkodzony plik danych. Obcięcie z %.3f[s] do %.3f[s]\\e");
    EXPECT_EQ(ParserText("KEY_READ_SAMP_TIME"), "odczyt czasu dla próbki nr ");
}

} // namespace
