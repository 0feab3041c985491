// The CFG reader on a table of edits of one file, and the writer's lines.

#include "platform/Stream.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeCfg.h"
#include "recorder/RecorderError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const std::vector<std::string> Base = {
    "Station,Device,1999",
    "6,4A,2D",
    "1,IA,A,c,A,0.01,0,0,-32768,32767,1000,100,S",
    "2,IB,B,c,A,0.01,0.5,0,-32768,32767,1000,100,P",
    "3,IC,C,c,A,0.01,0,0,-32768,32767,1000,100,P",
    "4,IN,N,c,A,0.01,0,0,-32768,32767,1000,100,P",
    "1,D1,,,0",
    "2,D2,,,1",
    "50",
    "1",
    "1000,4",
    "01/02/2020,10:00:00.000000",
    "01/02/2020,10:00:00.500000",
    "ASCII",
    "2.5",
};

// What one read produced: the text of an ERecorderError or empty, the file type the reader
// returned, and every warning passed to its callback.
struct Result {
    std::string error;
    std::string fileType;
    std::vector<std::string> warnings;
};

// Joins the lines with CRLF, reads them from memory and catches only ERecorderError, so any other
// exception fails the test as it stands.
Result Read(TComtrade& recording, const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    platform::MemoryStream stream(text);
    Result result;
    try {
        result.fileType = ReadCfgFromList(recording, stream,
                                          [&](const std::string& w) { result.warnings.push_back(w); });
    } catch (const ERecorderError& e) {
        result.error = e.what();
    }
    return result;
}

std::vector<std::string> Edit(std::size_t line, const std::string& text)
{
    auto lines = Base;
    lines[line] = text;
    return lines;
}

TEST(CfgReader, TableOfEdits)
{
    using Check = std::function<void(const TComtrade&, const Result&)>;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string error;  // empty: reads
        Check check;
    };
    // Dropping the last line leaves the time multiplier out, which the reader warns about and
    // fills with 1000.
    auto cut = Base;
    cut.resize(14);
    auto noMultiplierRateZero = cut;
    noMultiplierRateZero[9] = "0";
    noMultiplierRateZero[10] = "0,1200";
    // The 1991 layout: no revision year, ten analog fields without ranges or P/S, and digital
    // lines of two or three fields.
    auto layout1991 = Edit(0, "Station,Device");
    layout1991[2] = "1,IA,A,c,A,0.01,0,0,-2048,2047";  // ten fields
    layout1991[6] = "1,D1";
    layout1991[7] = "2,D2,1";  // keeps its normal state
    // Two rates need two rate lines, so one is inserted after the first and every later line moves
    // down one.
    auto twoRates = Base;
    twoRates[9] = "2";
    twoRates[10] = "1000,1000";
    twoRates.insert(twoRates.begin() + 11, "500,2000");

    const Case cases[] = {
        {"the base file", Base, "",
         [](const TComtrade& r, const Result& res) {
             EXPECT_EQ(res.fileType, "ASCII");
             EXPECT_EQ(r.FileParam.RevisionYear, 1999);
             EXPECT_EQ(r.Analogs().Count(), 4u);
             EXPECT_EQ(r.Analogs()[0].PS, 1);
             EXPECT_EQ(r.Analogs()[1].B, 0.5);
             EXPECT_EQ(r.Digitals()[1].NominalState, 1);
             EXPECT_EQ(r.FileParam.TimeMultiplier, 2.5);
             EXPECT_EQ(r.FileParam.StartTime.ToString(), "01/02/2020,10:00:00.000000");
             EXPECT_EQ(r.GetEndSample(), 4);
             EXPECT_EQ(r.GetSampleCount(), 0);  // the data parser sizes the recording
             EXPECT_TRUE(res.warnings.empty());
         }},
        {"third field abc", Edit(0, "Station,Device,abc"), "",
         [](const TComtrade& r, const Result&) { EXPECT_EQ(r.FileParam.RevisionYear, 1997); }},
        {"an empty revision is 1991", Edit(0, "Station,Device,"), "",
         [](const TComtrade& r, const Result&) {
             EXPECT_EQ(r.FileParam.RevisionYear, 0);
             EXPECT_EQ(r.FileParam.StartTime.Month, 1);  // month first
             // For revision 0 the multiplier comes out as 1000 even though the file's last line
             // still says 2.5.
             EXPECT_EQ(r.FileParam.TimeMultiplier, 1000.0);
         }},
        {"the 1991 layout", layout1991, "",
         [](const TComtrade& r, const Result&) {
             const TAnalogDescr& a = r.Analogs()[0];
             // With no range fields on a ten-field line, the reader gives the primary and the
             // secondary range the same value.
             EXPECT_DOUBLE_EQ(a.Primary, 20.47);
             EXPECT_DOUBLE_EQ(a.Secondary, 20.47);
             EXPECT_EQ(a.Min, -2048);
             EXPECT_EQ(r.Digitals()[1].NominalState, 1);
         }},
        {"lower-case suffix", Edit(1, "6,4a,2D"), "Błąd w 2 linii pliku .cfg : ", nullptr},
        {"counts do not add up", Edit(1, "7,4A,2D"),
         "Błąd w 2 linii pliku .cfg : Nie zgadza się ilość kanałów analogowych,cyfrowych i ich suma",
         nullptr},
        {"negative count", Edit(1, "0,-2A,2D"),
         "Błąd w 2 linii pliku .cfg : Nie zgadza się ilość kanałów analogowych,cyfrowych i ich suma",
         nullptr},
        {"twelve analog fields", Edit(2, "1,IA,A,c,A,0.01,0,0,-32768,32767,1000,100"),
         "Błąd w 3 linii pliku .cfg : Brak informacji - [Primary/Secoundary]", nullptr},
        {"empty PS", Edit(2, "1,IA,A,c,A,0.01,0,0,-32768,32767,1000,100, "),
         "Błąd w 3 linii pliku .cfg : Błędne informacje [Primary/Secoundary] dozwolone parametry to P lub S",
         nullptr},
        {"bad PS", Edit(2, "1,IA,A,c,A,0.01,0,0,-32768,32767,1000,100,X"),
         "Błąd w 3 linii pliku .cfg : ", nullptr},
        {"bad multiplier", Edit(3, "2,IB,B,c,A,x,0,0,-32768,32767,1000,100,P"),
         "Błąd w 4 linii pliku .cfg : 'x' is not a valid floating point value", nullptr},
        {"min beyond 32 bits", Edit(3, "2,IB,B,c,A,1,0,0,-1e12,32767,1000,100,P"),
         "Błąd w 4 linii pliku .cfg : '-1e12' is not a valid integer value", nullptr},
        {"zero primary warns", Edit(4, "3,IC,C,c,A,0.01,0,0,-32768,32767,0,100,P"), "",
         [](const TComtrade&, const Result& res) {
             // A zero primary range is not an error; the reader warns, naming the signal by its
             // id, and goes on.
             EXPECT_EQ(res.warnings,
                       std::vector<std::string>{"Comtrade warning : PrimaryRange=0 for signal IC"});
         }},
        {"blank before the normal state", Edit(7, "2,D2,,, 1"),
         "Błąd w 8 linii pliku .cfg : Zła wartość w polu \"Nominal state\"", nullptr},
        {"frequency not a number", Edit(8, "x"), "",
         [](const TComtrade& r, const Result&) { EXPECT_EQ(r.FileParam.LineFrequency, 50.0); }},
        {"negative end sample", Edit(10, "1000,-5"),
         "Błąd w 11 linii pliku .cfg : Incorrect EndSample Value", nullptr},
        {"negative rate", Edit(10, "-1000,5"),
         "Błąd w 11 linii pliku .cfg : '-1000' is not a valid sampling rate", nullptr},
        {"a hostile end sample allocates nothing", Edit(10, "1000,9000000000000000000"), "",
         [](const TComtrade& r, const Result&) {
             // The end sample is kept as written, however large, while the sample count stays 0,
             // so nothing is sized from it here.
             EXPECT_EQ(r.GetEndSample(), 9000000000000000000);
             EXPECT_EQ(r.GetSampleCount(), 0);
         }},
        {"two rates", twoRates, "",
         [](const TComtrade& r, const Result&) { EXPECT_EQ(r.Rates().Count(), 2u); }},
        {"invalid date", Edit(11, "31/02/2020,10:00:00.000000"),
         "Błąd w 12 linii pliku .cfg : 31/02/2020 is not valid date", nullptr},
        {"missing time", Edit(12, "01/02/2020"), "Błąd w 13 linii pliku .cfg : List index out of bounds (1)",
         nullptr},
        {"lower-case binary", Edit(13, "binary"), "",
         [](const TComtrade& r, const Result& res) {
             EXPECT_EQ(res.fileType, "BINARY");
             // The type is matched without regard to case and handed back upper-cased; binary maps
             // to data format 1.
             EXPECT_EQ(r.DataFileFormat(), 1);
         }},
        {"no time multiplier", cut, "",
         [](const TComtrade& r, const Result& res) {
             EXPECT_EQ(r.FileParam.TimeMultiplier, 1000.0);
             EXPECT_EQ(res.warnings, std::vector<std::string>{
                                         "Ostrzeżenie: brak parametru \"TimeMultiplier\" w pliku cfg"});
         }},
        {"no time multiplier, rate 0", noMultiplierRateZero, "",
         [](const TComtrade& r, const Result& res) {
             EXPECT_EQ(r.FileParam.TimeMultiplier, 1.0);
             EXPECT_EQ(res.warnings.size(), 1u);
             // With zero rates the reader relies on time stamps and takes the end sample from the
             // second field.
             EXPECT_TRUE(r.Rates().UsesTimeStamps());
             EXPECT_EQ(r.GetEndSample(), 1200);
         }},
        {"file ends early", std::vector<std::string>(Base.begin(), Base.begin() + 5),
         "Błąd w 5 linii pliku .cfg : List index out of bounds (5)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reads into a fresh recording, so no state carries over between cases.
        TComtrade recording;
        const Result result = Read(recording, c.lines);
        EXPECT_EQ(result.error, c.error);
        // The check runs only when the read raised no error; cases that expect an error pass
        // nullptr as their check.
        if (c.check && result.error.empty())
            c.check(recording, result);
    }
}

// A recording read from the base file, with its rates replaced.
void OneRate(TComtrade& recording, double rate, std::int64_t end)
{
    // Clearing first leaves exactly one rate segment, and the sample count is set to match its end
    // sample.
    recording.Rates().Clear();
    TRateDescr& segment = recording.Rates().AddRate();
    segment.Rate = rate;
    segment.SetEndSample(end);
    recording.SetSampleCount(end);
}

std::vector<std::string> Write(const TComtrade& recording, std::int64_t last, std::int64_t first)
{
    // Takes the channel lists from GetChannels and writes the samples from first to last as CFG
    // lines.
    std::vector<TAnalogDescr*> analogs;
    std::vector<TCyfrDescr*> digitals;
    recording.GetChannels(false, analogs, digitals);
    std::vector<std::string> lines;
    WriteCfgToList(recording, lines, digitals, analogs, last, first, 1);
    return lines;
}

TEST(CfgWriter, SubRangeRatesAndStartTime)
{
    TComtrade recording;
    ASSERT_EQ(Read(recording, Base).error, "");
    OneRate(recording, 1000, 2000);
    // Writing samples 500 to 1499 at 1000 per second gives end sample 1499 - 500 = 999 and moves
    // the start time forward by 500 / 1000 = 0.5 s, to 10:00:00.500000.
    const auto lines = Write(recording, 1499, 500);
    ASSERT_EQ(lines.size(), Base.size());
    EXPECT_EQ(lines[9], "1");
    EXPECT_EQ(lines[10], "1000.000,999");
    EXPECT_EQ(lines[11], "01/02/2020,10:00:00.500000");
    EXPECT_EQ(lines[12], "01/02/2020,10:00:00.500000");  // the trigger is not moved
    // The writer gives BINARY here though the file read was ASCII.
    EXPECT_EQ(lines[13], "BINARY");
    EXPECT_EQ(lines[14], "2.500000000000");

    OneRate(recording, 1.0 / 3, 30);  // a rate that three decimals cannot carry
    const auto whole = Write(recording, 30, 0);
    TComtrade back;
    ASSERT_EQ(Read(back, whole).error, "");
    // Exact equality after the round trip means the writer printed the rate with enough digits to
    // restore the same double.
    EXPECT_EQ(back.Rates()[0].Rate, 1.0 / 3);
    EXPECT_EQ(back.Rates()[0].EndSample(), 30);
}

TEST(CfgWriter, LinesReadBackAsWritten)
{
    // Runs once with the 1999 layout and once with the year-less header, which reads as revision
    // 0.
    for (const char* header : {"Sta,tion,Device,1999", "Station,Device"}) {
        SCOPED_TRACE(header);
        TComtrade recording;
        auto lines = Base;
        lines[0] = header;
        // A comma in the station name would split the field, so the dotted name is what is read;
        // the trace still shows the comma form.
        if (lines[0] == "Sta,tion,Device,1999")
            lines[0] = "Sta.tion,Device,1999";
        ASSERT_EQ(Read(recording, lines).error, "");
        recording.FileParam.StartTime.Day = 25;  // a day that cannot be a month
        // Sets four samples to match the written range 0 to 4.
        recording.SetSampleCount(4);
        const auto written = Write(recording, 4, 0);
        TComtrade back;
        ASSERT_EQ(Read(back, written).error, "");
        // Writing what was read back gives the very same lines, so the reader and writer agree on
        // every field.
        EXPECT_EQ(Write(back, 4, 0), written);
        EXPECT_EQ(back.FileParam.StartTime.ToString(), recording.FileParam.StartTime.ToString());
        EXPECT_EQ(back.FileParam.StationName, recording.FileParam.StationName);
        EXPECT_EQ(back.Analogs()[1].B, 0.5);
        if (recording.FileParam.RevisionYear == 0) {
            // Revision 0 is written as 0000, and the start date is written month first.
            EXPECT_EQ(written[0], "Station,Device,0000");
            EXPECT_EQ(written[11].substr(0, 10), "01/25/2020");  // month first
            recording.Analogs()[3].Secondary = 0;  // the ratio field then takes the primary range
            // Analog lines start at index 2, so index 5 is the fourth analog, whose last field is
            // the ratio.
            const auto ratio = Write(recording, 4, 0)[5];
            EXPECT_EQ(ratio.substr(ratio.rfind(',') + 1), "1000");
        } else {
            // For revision 1999 every real field is written with sixteen decimals, and P/S stays
            // last.
            EXPECT_EQ(written[2],
                      "1,IA,A,c,A,0.0100000000000000,0.0000000000000000,0.0000000000000000,-32768,"
                      "32767,1000.0000000000000000,100.0000000000000000,S");
        }
    }
}

} // namespace
