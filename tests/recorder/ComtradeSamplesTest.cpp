// The public sample recordings load through the COMTRADE interface with the values an
// independent reader gives for them.

#include "platform/StringList.h"
#include "platform/SysUtils.h"
#include "platform/Stream.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeInterface.h"
#include "recorder/RecorderError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Both sample folders are fixed at build time by macros; each test checks its own folder with
// Present before it reads anything there.
const std::filesystem::path Samples = KVO_COMTRADE_SAMPLES;
const std::filesystem::path MoreSamples = KVO_MORE_COMTRADE_SAMPLES;

// Under CI the sample folders must be there; elsewhere a test without them is skipped.
bool Present(const std::filesystem::path& folder)
{
    if (std::filesystem::is_directory(folder))
        return true;
    // Only whether the CI variable exists matters, not its value; ADD_FAILURE records the failure
    // without stopping, and the caller then skips the test.
    if (std::getenv("CI"))
        ADD_FAILURE() << "no samples at " << folder;
    return false;
}

// Splits on every comma with no quoting, keeping empty fields: "a,,b" gives three fields and an
// empty line gives one empty field.
std::vector<std::string> SplitComma(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // When no comma is left, comma is npos, so the length npos - start runs past the end and
        // substr takes the rest of the line, as in "1,2" giving "1" then "2".
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// A failed ASSERT here returns only from Load, leaving the recording empty; the caller's
// sample-count check then stops that case.
void Load(TComtrade& recording, const std::string& cfg, const std::string& dat,
          std::vector<std::string>& warnings)
{
    platform::FileStream cfgStream, datStream;
    ASSERT_TRUE(cfgStream.Open((Samples / cfg).string(), platform::FileMode::Read));
    ASSERT_TRUE(datStream.Open((Samples / dat).string(), platform::FileMode::Read));
    TComtradeInterface::Instance().Load(
        recording, {cfg, dat}, [&](const std::string& w) { warnings.push_back(w); },
        {&cfgStream, &datStream}, "");
}

TEST(ComtradeSamples, LoadWithTheValuesOfTheirCsv)
{
    if (!Present(Samples))
        GTEST_SKIP() << "no samples at " << Samples;
    struct Case {
        const char* cfg;
        const char* dat;
        // The cases without a CSV only have to load without throwing and hold at least one sample.
        const char* csv;  // nullptr: loads without error
    };
    const Case cases[] = {
        {"sample_ascii.cfg", "sample_ascii.dat", "sample_ascii.expected.csv"},
        {"sample_bin.cfg", "sample_bin.dat", "sample_bin.expected.csv"},
        {"sample_iso8859-1.cfg", "sample_iso8859-1.dat", "sample_iso8859-1.expected.csv"},
        {"sample_iso8859-1_bin.cfg", "sample_iso8859-1_bin.dat", "sample_iso8859-1_bin.expected.csv"},
        {"sample_ascii.cfg", "sample_ascii_missing.dat", nullptr},
        {"sample_bin.cfg", "sample_bin_missing.dat", nullptr},
        {"sample_ascii_utf-8.cfg", "sample_ascii.dat", nullptr},
        {"sample_sub_char.cfg", "sample_ascii.dat", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cfg) + " + " + c.dat);
        TComtrade recording;
        std::vector<std::string> warnings;
        ASSERT_NO_THROW(Load(recording, c.cfg, c.dat, warnings));
        ASSERT_GT(recording.GetSampleCount(), 0);
        if (!c.csv)
            continue;
        std::string text;
        ASSERT_TRUE(platform::ReadWholeFile((Samples / c.csv).string(), text));
        const auto rows = platform::SplitLines(text);
        // Row 0 of the CSV is a header, so the row count minus one must equal the sample count.
        ASSERT_EQ(static_cast<std::int64_t>(rows.size()) - 1, recording.GetSampleCount());
        const std::size_t na = recording.Analogs().Count();
        const std::size_t nd = recording.Digitals().Count();
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto f = SplitComma(rows[i]);
            // Each row holds the sample index, the time, one field per analog and then one per
            // digital channel, so 3 analogs and 2 digitals give 7 fields.
            ASSERT_EQ(f.size(), 2 + na + nd);
            // Row i describes sample i - 1 because row 0 is the header.
            const auto s = static_cast<std::int64_t>(i - 1);
            EXPECT_EQ(recording.Rates().GetSampleIndex(s), std::stoll(f[0]));
            // The tolerance is 1e-9 absolute plus one part per million of the expected time, so a
            // time of 0.5 may differ by 5.01e-7.
            EXPECT_NEAR(recording.Rates().GetTime(s), std::stod(f[1]), 1e-9 + 1e-6 * std::stod(f[1]));
            for (std::size_t j = 0; j < na; ++j) {
                const TAnalogDescr& a = recording.Analogs()[j];
                const double expected = std::stod(f[2 + j]);
                // The raw sample is scaled as raw * A + B before comparing; for an expected 100
                // the allowed gap is 1e-6 + 2e-4.
                EXPECT_NEAR(a.GetRawValue(s) * a.A + a.B, expected, 1e-6 + 2e-6 * std::fabs(expected))
                    << "sample " << i << " channel " << a.ChannelId();
            }
            for (std::size_t k = 0; k < nd; ++k)
                EXPECT_EQ(recording.Digitals()[k].GetValue(s), std::stoi(f[2 + na + k]));
        }
    }
}

} // namespace

// Each further recording loads, or is refused with the library's error; one that loads holds
// every sample its CFG announces or says that it does not.
TEST(ComtradeSamples, MoreRecordingsLoadOrAreRefused)
{
    if (!Present(MoreSamples))
        GTEST_SKIP() << "no samples at " << MoreSamples;
    std::size_t sets = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MoreSamples)) {
        const std::filesystem::path cfg = entry.path();
        // Any file whose extension upper-cases to .CFG counts as a set, whatever its case.
        if (platform::UpperCase(cfg.extension().string()) != ".CFG")
            continue;
        std::filesystem::path dat = cfg;
        // Only an extension of exactly ".CFG" pairs with ".DAT"; any other spelling, such as
        // ".Cfg", pairs with ".dat".
        dat.replace_extension(cfg.extension() == ".CFG" ? ".DAT" : ".dat");
        SCOPED_TRACE(cfg.string());
        ++sets;
        platform::FileStream cfgStream, datStream;
        ASSERT_TRUE(cfgStream.Open(cfg.string(), platform::FileMode::Read));
        ASSERT_TRUE(datStream.Open(dat.string(), platform::FileMode::Read));
        TComtrade recording;
        std::vector<std::string> warnings;
        std::string error;
        // Only ERecorderError counts as a refusal; any other exception escapes and fails the test.
        try {
            TComtradeInterface::Instance().Load(
                recording, {cfg.string(), dat.string()},
                [&](const std::string& w) { warnings.push_back(w); }, {&cfgStream, &datStream}, "");
        } catch (const ERecorderError& e) {
            error = e.what();
            EXPECT_FALSE(error.empty());
        }
        // One line per set is printed, with the path relative to the folder and then either the
        // sample count or the error text.
        std::printf("%s: %s\n", cfg.lexically_relative(MoreSamples).c_str(),
                    error.empty() ? (std::to_string(recording.GetSampleCount()) + " samples").c_str()
                                  : error.c_str());
        if (!error.empty())
            continue;
        EXPECT_GT(recording.GetSampleCount(), 0);
        const std::int64_t announced = recording.GetEndSample();
        // When the end sample exceeds the loaded count, the exact warning must be among the
        // collected ones; a file holding 900 of 1000 samples must report "the data file holds 900
        // of 1000 samples".
        if (announced > recording.GetSampleCount()) {
            const std::string said = "Comtrade warning : the data file holds " +
                                     std::to_string(recording.GetSampleCount()) + " of " +
                                     std::to_string(announced) + " samples";
            EXPECT_NE(std::find(warnings.begin(), warnings.end(), said), warnings.end())
                << "short without a word";
        }
    }
    // At least 21 sets have to be found, so a folder that exists but is empty or wrong still
    // fails.
    EXPECT_GE(sets, 21u);
}
