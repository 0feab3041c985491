// Hioki text exports built in test code: the line reader, the main path and broken lines.

#include "recorder/HiokiInterface.h"
#include "recorder/HiokiLineStream.h"
#include "platform/SysUtils.h"
#include "RecorderFixture.h"

#include <gtest/gtest.h>

namespace {

std::string Hioki(const std::string& rows = "-0.01\t1,5\t-0,25\r\n0\t2\t0,5\r\n0.01\t-3\t1\r\n",
                  const std::string& count = "3")
{
    return "\"Memory HiCorder\"\tshot1\r\n"
           "Shot\t\"(Data Num)\"\t\"Trig Date\"\t\"Trig Time\"\r\n"
           "1\t" + count + "\t2021-03-05\t14:07:09.5\r\n"
           "\r\n"
           "CH\tUnit\tMode\tRange\tComment\tScaling\tRatio\tOffset\tEU\r\n"
           "CH1\tVOLT\tDC\t10V\tU1\tON\t100\t0\tV\r\n"
           "CH2\tCLAMP\tAC\t5A\tI1\tOFF\t-\t0\tA\r\n"
           "\r\n"
           "\r\n"
           "Time[s]\tU1\tI1\r\n" + rows;
}

TEST(HiokiLineStream, LinesAndFields)
{
    // A lone CR is dropped, so "b\rc" reads as "bc". A line two longer than MaxLine is cut, and
    // its remaining "yy" comes back as the next line. The final "last" has no newline, and a read
    // past the end gives an empty string.
    platform::MemoryStream stream("a\r\nb\rc\n" + std::string(TLineStream::MaxLine, 'x') + "\n" +
                                  std::string(TLineStream::MaxLine + 2, 'y') + "\nlast");
    TLineStream lines(stream);
    EXPECT_EQ(lines.ReadLine(), "a");
    EXPECT_EQ(lines.ReadLine(), "bc");
    EXPECT_EQ(lines.ReadLine().size(), TLineStream::MaxLine);  // an exact line stays whole
    EXPECT_EQ(lines.ReadLine().size(), TLineStream::MaxLine);  // a longer one is cut
    EXPECT_EQ(lines.ReadLine(), "yy");
    EXPECT_EQ(lines.ReadLine(), "last");
    EXPECT_EQ(lines.ReadLine(), "");
    // LineCount is 7 after these seven reads, the empty read at the end included.
    EXPECT_EQ(lines.LineCount(), 7);

    using Fields = std::vector<std::string>;
    // Runs of tabs and a trailing tab give no empty fields, and unquoted spaces also split. A
    // quoted field keeps its spaces and turns a doubled quote into one quote, while whitespace
    // alone gives no fields.
    EXPECT_EQ(SplitHiokiFields("a\t\tb\t"), (Fields{"a", "b"}));
    EXPECT_EQ(SplitHiokiFields("Trig Date"), (Fields{"Trig", "Date"}));
    EXPECT_EQ(SplitHiokiFields("\"Trig Date\"\t\"say \"\"hi\"\"\""), (Fields{"Trig Date", "say \"hi\""}));
    EXPECT_EQ(SplitHiokiFields(" \t "), Fields{});
}

TEST(Hioki, MainPath)
{
    const char saved = platform::PcFormatSettings().decimalSeparator;
    // The separator is set to '.', yet the samples below still expect "1,5" to read as 1.5, so
    // comma decimals in rows load either way.
    platform::PcFormatSettings().decimalSeparator = '.';
    EXPECT_TRUE(CanRead(THiokiInterface::Instance(), Hioki()));
    TComtrade r;
    std::vector<std::string> warnings;
    ASSERT_EQ(LoadError(THiokiInterface::Instance(), r, Hioki(), "file", &warnings), "");
    EXPECT_TRUE(warnings.empty());
    platform::PcFormatSettings().decimalSeparator = saved;

    // The station name joins the two fields of the title line with ", ".
    EXPECT_EQ(r.FileParam.StationName, "Memory HiCorder, shot1");
    EXPECT_EQ(r.FileParam.DeviceId, "HIOKI");
    EXPECT_EQ(r.FileParam.TriggerTime.ToString(), "05/03/2021,14:07:09.500000");
    // The start is the trigger time plus the first row time: 09.5 s - 0.01 s gives 09.49 s.
    EXPECT_EQ(r.FileParam.StartTime.ToString(), "05/03/2021,14:07:09.490000");
    ASSERT_EQ(r.Analogs().Count(), 2u);
    const TAnalogDescr& u = r.Analogs()[0];
    EXPECT_EQ(u.ChannelId(), "U1");
    EXPECT_EQ(u.Ccbm(), "CH1. VOLT. DC. 10V. ON");
    // With A = 3.6 / 32767, the full raw value 32767 maps to 3.6, which is 1.2 times the largest
    // sample magnitude, 3.
    EXPECT_DOUBLE_EQ(u.Primary, 1.2 * 3);  // rescaling replaces the ratio by the 16-bit range
    EXPECT_EQ(u.PenColor, 0xFF0000u);
    EXPECT_EQ(r.Analogs()[1].PenColor, 0x0000FFu);
    EXPECT_EQ(u.FloatSamples, (std::vector<double>{1.5, 2, -3}));
    EXPECT_EQ(r.Analogs()[1].FloatSamples, (std::vector<double>{-0.25, 0.5, 1}));
    EXPECT_DOUBLE_EQ(u.A, 1.2 * 3 / 32767);
    EXPECT_EQ(r.Rates().GetTimes(), (std::vector<double>{-0.01, 0, 0.01}));
    // Rows 0.01 s apart give a rate of 100 per second.
    EXPECT_DOUBLE_EQ(r.Rates()[0].Rate, 100.0);
}

TEST(Hioki, BrokenFiles)
{
    // An empty error means the load must succeed, and only then is the rate compared; 0 is
    // expected where the rows give no rate.
    struct Case {
        const char* what;
        std::string text;
        std::string error;
        double rate;
        std::vector<std::string> warnings;
    };
    const std::string threeRows = "0\t1\t2\r\n1\t1\t2\r\n2\t1\t2\r\n";
    std::string unquoted = Hioki();
    unquoted.replace(unquoted.find("\"Trig Date\""), 11, "Trig Date");
    const Case cases[] = {
        {"Trig Date without quotes", unquoted, "Błąd w linii 2 pliku Hioki", 0, {}},
        {"negative count", Hioki("", "-1"), "Błąd w linii 3 pliku Hioki", 0, {}},
        {"row of too few fields", Hioki("0\t1\r\n"), "Błąd w linii 11 pliku Hioki", 0, {}},
        {"file ends early", Hioki("0\t1\t2\r\n", "1000000000"), "Błąd w linii 12 pliku Hioki", 0, {}},
        {"value not a number", Hioki("0\t1\tx\r\n", "1"), "'x' is not a valid floating point value", 0, {}},
        {"one row: no rate", Hioki("0\t1\t2\r\n", "1"), "", 0, {}},
        {"times that do not increase", Hioki("0\t1\t2\r\n0\t1\t2\r\n", "2"), "", 0, {}},
        {"rows beyond the count", Hioki(threeRows, "1"), "", 0,
         {"Comtrade warning : 2 rows beyond the 1 of the header not loaded"}},
        {"a broken row beyond the count", Hioki(threeRows + "x\r\n", "2"), "", 1,
         {"Comtrade warning : 2 rows beyond the 2 of the header not loaded"}},
        {"blank lines at the end", Hioki(threeRows + "\r\n \r\n\t", "3"), "", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TComtrade r;
        std::vector<std::string> warnings;
        EXPECT_EQ(LoadError(THiokiInterface::Instance(), r, c.text, "file", &warnings), c.error);
        EXPECT_EQ(warnings, c.warnings);
        if (c.error.empty()) {
            // Exact comparison is enough because the expected rates 0 and 1 are exact doubles.
            EXPECT_EQ(r.Rates()[0].Rate, c.rate);
        }
    }
    EXPECT_FALSE(CanRead(THiokiInterface::Instance(), unquoted));
}

TEST(Hioki, AFailedReadIsAnErrorNotTheEnd)
{
    const std::string rows = "0\t1\t2\r\n1\t1\t2\r\n2\t1\t2\r\n3\t1\t2\r\n";
    const std::string text = Hioki(rows, "4");
    // Fails in the header, in the rows, and at the end where a read would find nothing more.
    for (const std::size_t failAt : {std::size_t{20}, text.size() - 10, text.size()}) {
        SCOPED_TRACE(failAt);
        BrokenStream stream(text, failAt, false);
        TComtrade r;
        std::string error;
        try {
            THiokiInterface::Instance().Load(r, {"file"}, nullptr, {&stream}, "");
        } catch (const ERecorderError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "read failed");
    }
}

} // namespace
