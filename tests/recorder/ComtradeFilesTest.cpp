// A COMTRADE file set through the interface: the data encodings against fixtures made here,
// the file set on disk, the information files and load-save-load round trips.

#include "platform/Stream.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeDataParsers.h"
#include "recorder/ComtradeInterface.h"
#include "recorder/RecorderError.h"
#include "tests/support/BrokenStream.h"
#include "tests/support/EndlessStream.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

using Warnings = std::vector<std::string>;

// 2 analog and 17 status channels (two status words), three samples at 1000 Hz.
std::string Cfg(const std::string& type, const std::string& rates = "1\r\n1000,3\r\n",
                const std::string& multiplier = "1.0")
{
    std::string text = "Station,Rec 1,1999\r\n19,2A,17D\r\n"
                       "1,U1,A,line,V,0.5,1,0,-32768,32767,100,1,P\r\n"
                       "2,I1,A,line,A,2,0,0,-32768,32767,10,1,S\r\n";
    // Each status line gives only number, name and a normal state of 0, with empty phase and
    // circuit fields.
    for (int k = 1; k <= 17; ++k)
        text += std::to_string(k) + ",S" + std::to_string(k) + ",,,0\r\n";
    // The default rates declare one rate of 1000 Hz that ends at sample 3. Passing "0\r\n0,0\r\n"
    // declares no rate, so sample times come from the stamps in the data file.
    return text + "50\r\n" + rates + "24/12/2021,23:59:59.999000\r\n24/12/2021,23:59:59.999500\r\n" +
           type + "\r\n" + multiplier + "\r\n";
}

// Each record holds sample number, stamp, the two analog values and the 17 status values. The
// stamps 0, 1000 and 2000 are microseconds at multiplier 1, 1 ms apart as the 1000 Hz rate
// implies.
const std::string AsciiDat = "1,0,-5,7,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1\r\n"
                             "2,1000,32767,-32768,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0\r\n"
                             "3,2000,0,100,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n";

// This is the binary form of the same three samples. Each 16-byte record holds a 4-byte sample
// number, a 4-byte stamp, two 16-bit analog values and two 16-bit status words, because 17 status
// channels need a second word. Values are little-endian, and the three records take 48 bytes.
std::string BinaryDat()
{
    const unsigned char bytes[] = {
        1, 0, 0, 0, 0x00, 0x00, 0, 0, 0xFB, 0xFF, 7, 0, 0x01, 0x00, 0x01, 0x00,
        2, 0, 0, 0, 0xE8, 0x03, 0, 0, 0xFF, 0x7F, 0x00, 0x80, 0x02, 0x80, 0x00, 0x00,
        3, 0, 0, 0, 0xD0, 0x07, 0, 0, 0x00, 0x00, 100, 0, 0xFF, 0xFF, 0x01, 0x00,
    };
    // The explicit size keeps the zero bytes, which would otherwise end the string early.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Names and streams are kept index for index, in the shape the interface takes them. The set owns
// the streams, so the raw pointers that Open hands out stay valid only while the set lives.
struct FileSet {
    TStringArray names;
    std::vector<std::unique_ptr<platform::MemoryStream>> streams;

    // Name and content go in at the same index, which Open and Bytes rely on.
    void Add(const std::string& name, const std::string& bytes)
    {
        names.push_back(name);
        streams.push_back(std::make_unique<platform::MemoryStream>(bytes));
    }
    // The streams from their start, as a caller opens the files.
    TStreamArray Open() const
    {
        TStreamArray open;
        for (const auto& s : streams) {
            // A rewind is needed because a save leaves its streams positioned at their end, and
            // loading such a set would otherwise read nothing.
            s->Seek(0, platform::SeekOrigin::Begin);
            open.push_back(s.get());
        }
        return open;
    }
    std::string Bytes(const std::string& ext) const
    {
        // Saved sets carry bare extensions such as ".DAT" as names, so the lookup goes by
        // extension and not by a full path.
        return streams.at(static_cast<std::size_t>(FindFileByExt(ext, names)))->Data();
    }
};

FileSet Set(const std::string& cfg, const std::string& dat)
{
    FileSet set;
    // The CFG and DAT names differ in case, so every load below depends on the pair being matched
    // regardless of case.
    set.Add("rec/a1.cfg", cfg);
    set.Add("rec/A1.DAT", dat);
    return set;
}

// The warning callback collects only when a vector is given. The lambda copies the pointer, which
// must outlive the call.
void Load(TComtrade& recording, const FileSet& set, Warnings* warnings = nullptr)
{
    TComtradeInterface::Instance().Load(
        recording, set.names,
        [=](const std::string& w) {
            if (warnings)
                warnings->push_back(w);
        },
        set.Open(), "");
}

// The interface fills in both the names and the owned streams. The streams then move into the set
// so that Bytes can read what was written.
FileSet Save(TComtrade& recording, const std::string& format, Warnings* warnings = nullptr,
             bool useViewRange = false)
{
    FileSet set;
    TOwnedStreams streams;
    TComtradeInterface::Instance().Save(
        recording, set.names,
        [=](const std::string& w) {
            if (warnings)
                warnings->push_back(w);
        },
        streams, format, useViewRange, false);
    // After the move the set owns the streams, and the emptied TOwnedStreams can go out of scope.
    set.streams = std::move(streams);
    return set;
}

// Text that ends with CR LF is split into lines without their ends. For example, "a\r\nb\r\n"
// gives "a" and "b" with no trailing empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void ExpectSameSamples(const TComtrade& a, const TComtrade& b)
{
    // ASSERT_EQ returns from this helper, not from the test, when the counts differ. The loops
    // therefore never index past the shorter recording.
    ASSERT_EQ(a.GetSampleCount(), b.GetSampleCount());
    for (std::size_t j = 0; j < a.Analogs().Count(); ++j)
        EXPECT_EQ(a.Analogs()[j].IntSamples, b.Analogs()[j].IntSamples) << "analog " << j;
    for (std::size_t k = 0; k < a.Digitals().Count(); ++k)
        EXPECT_EQ(a.Digitals()[k].Samples, b.Digitals()[k].Samples) << "status " << k;
    EXPECT_EQ(a.Rates().GetTimes(), b.Rates().GetTimes());
    for (std::int64_t i = 0; i < a.GetSampleCount(); ++i)
        EXPECT_EQ(a.Rates().GetSampleIndex(i), b.Rates().GetSampleIndex(i)) << "sample " << i;
}

TEST(ComtradeData, AsciiAndBinaryFixturesHoldTheSameRecording)
{
    TComtrade ascii, binary;
    ASSERT_NO_THROW(Load(ascii, Set(Cfg("ASCII"), AsciiDat)));
    ASSERT_NO_THROW(Load(binary, Set(Cfg("BINARY"), BinaryDat())));
    ExpectSameSamples(ascii, binary);
    // -5 is U1's raw integer from the first record, not scaled by its multiplier.
    EXPECT_EQ(ascii.Analogs()[0].IntSamples, (std::vector<std::int32_t>{-5, 32767, 0}));
    // Index 16 is the last status column of each record, and index 15 the one before it.
    EXPECT_EQ(ascii.Digitals()[16].Samples, (std::vector<std::uint8_t>{1, 0, 1}));
    EXPECT_EQ(ascii.Digitals()[15].Samples, (std::vector<std::uint8_t>{0, 1, 1}));

    // Saved in the other encoding, byte for byte; a missing binary sample (0x8000) is written
    // with the ASCII missing code.
    EXPECT_EQ(Save(ascii, "BINARY").Bytes(".DAT"), BinaryDat());
    std::string asciiOfBinary = AsciiDat;
    // find returns the first "-32768", which is I1's value in the second record. Its 6 characters
    // are replaced by 99999.
    asciiOfBinary.replace(asciiOfBinary.find("-32768"), 6, "99999");
    // The lowercase "ascii" is accepted, so format names are matched regardless of case.
    EXPECT_EQ(Save(binary, "ascii").Bytes(".DAT"), asciiOfBinary);
}

TEST(ComtradeData, MissingSamplesStayMissingInTheOtherEncoding)
{
    // The tail supplies the zeros for all 17 status channels.
    const std::string tail = ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
    TComtrade ascii;
    // Record 1 marks U1 missing with 99999 and record 2 marks I1 missing. Record 3 holds an
    // explicit -32768 for U1.
    ASSERT_NO_THROW(Load(ascii, Set(Cfg("ASCII"), "1,0,99999,5" + tail + "2,1,7,99999" + tail +
                                                      "3,2,-32768,6" + tail)));
    Warnings warnings;
    const std::string dat = Save(ascii, "BINARY", &warnings).Bytes(".DAT");
    EXPECT_EQ(warnings, Warnings{});  // a missing code is not a value to clip
    const auto raw = [&](std::size_t record, std::size_t channel) {
        // Analog values start after the 8 bytes of sample number and stamp, 2 bytes each, in
        // 16-byte records. For example, raw(1, 1) reads bytes 26 and 27 as a little-endian int16.
        const std::size_t at = record * 16 + 8 + 2 * channel;
        return static_cast<std::int16_t>(static_cast<unsigned char>(dat[at]) |
                                         static_cast<unsigned char>(dat[at + 1]) << 8);
    };
    // Both the ASCII 99999 marker and the explicit -32768 come out as 0x8000.
    EXPECT_EQ(raw(0, 0), -32768);
    EXPECT_EQ(raw(1, 1), -32768);
    EXPECT_EQ(raw(2, 0), -32768);
    EXPECT_EQ(raw(0, 1), 5);

    // Back in ASCII (the recording now holds binary samples) both are the ASCII code again.
    TComtrade binary;
    ASSERT_NO_THROW(Load(binary, Set(Cfg("BINARY"), dat)));
    const std::vector<std::string> lines = Lines(Save(binary, "ASCII").Bytes(".DAT"));
    EXPECT_EQ(lines.at(0).substr(0, 13), "1,0,99999,5,0");
    // The second stamp reads 1000 though the input said 1. At 1000 Hz the sample lies 1 ms in,
    // which is 1000 microseconds at multiplier 1.
    EXPECT_EQ(lines.at(1).substr(0, 16), "2,1000,7,99999,0");
}

TEST(ComtradeData, RoundTripsKeepTheRecording)
{
    // Each format starts from the same ASCII fixture, so only the save and reload encoding differs
    // between passes.
    for (const char* format : {"ASCII", "BINARY"}) {
        SCOPED_TRACE(format);
        TComtrade first;
        ASSERT_NO_THROW(Load(first, Set(Cfg("ASCII"), AsciiDat)));
        // Header lines, pen colour and Komment are not held in the CFG or DAT. They can only come
        // back through the HDR and INF files.
        first.HeaderLines = {"free text", "second line"};
        first.Analogs()[1].PenColor = 0xFF;
        first.RecAttribs.Komment = "note";
        const FileSet saved = Save(first, format);
        // A save always names its four outputs by bare extension, in this order.
        EXPECT_EQ(saved.names, (TStringArray{".CFG", ".DAT", ".HDR", ".INF"}));
        TComtrade second;
        ASSERT_NO_THROW(Load(second, saved));
        ExpectSameSamples(first, second);
        EXPECT_EQ(second.HeaderLines, first.HeaderLines);
        EXPECT_EQ(second.Analogs()[1].PenColor, 0xFFu);
        EXPECT_EQ(second.RecAttribs.Komment, "note");
        // Saving the reloaded recording reproduces the same CFG bytes, so a load followed by a
        // save adds nothing to what the CFG holds.
        EXPECT_EQ(Save(second, format).Bytes(".CFG"), saved.Bytes(".CFG"));
    }
}

TEST(ComtradeData, BinaryEdges)
{
    // No end sample: the records the file holds; a trailing part record is not counted.
    const std::string stamped = Cfg("BINARY", "0\r\n0,0\r\n", "10");
    // The 3 added bytes are part of a fourth 16-byte record, giving 51 bytes in all.
    std::string dat = BinaryDat() + "xyz";
    dat[0] = 0;                                           // sample number 0 keeps 1
    // Bytes 36 to 39 are the stamp of the third record, which starts at byte 32.
    dat[36] = dat[37] = dat[38] = dat[39] = char(0xFF);   // stamp 0xFFFFFFFF
    TComtrade recording;
    ASSERT_NO_THROW(Load(recording, Set(stamped, dat)));
    // 51 bytes hold 3 whole records, and the 3-byte remainder is dropped.
    ASSERT_EQ(recording.GetSampleCount(), 3);
    EXPECT_EQ(recording.Rates().GetSampleIndex(0), 1);
    EXPECT_DOUBLE_EQ(recording.Rates().GetTime(1), 0.01);
    // The stamp is read as unsigned 32 bits, so 0xFFFFFFFF is 4294967295 and not -1.
    EXPECT_DOUBLE_EQ(recording.Rates().GetTime(2), 4294967295.0 * 10 / 1e6);

    // A short file keeps its whole records and says so.
    TComtrade shortFile;
    Warnings warnings;
    // The CFG claims 1000000000000 samples, but 40 bytes hold two whole 16-byte records plus 8
    // bytes.
    ASSERT_NO_THROW(Load(shortFile, Set(Cfg("BINARY", "1\r\n1000,1000000000000\r\n"),
                                         BinaryDat().substr(0, 40)),
                         &warnings));
    EXPECT_EQ(shortFile.GetSampleCount(), 2);
    EXPECT_EQ(warnings, Warnings{"Comtrade warning : the data file holds 2 of 1000000000000 samples"});

    // Values beyond 16 bits are clipped with one warning per channel.
    shortFile.Analogs()[0].IntSamples = {40000, -40000};
    warnings.clear();
    const std::string saved = Save(shortFile, "BINARY", &warnings).Bytes(".DAT");
    EXPECT_EQ(warnings, Warnings{"Comtrade warning : values beyond 16 bits clipped for : U1"});
    // Record 0's U1 value at offset 8 is clipped to 32767.
    EXPECT_EQ(saved.substr(8, 2), "\xFF\x7F");
    // Record 1's U1 value at offset 16 + 8 = 24 becomes -32768. The length is given because the
    // value contains a zero byte.
    EXPECT_EQ(saved.substr(24, 2), std::string("\x00\x80", 2));

    // A stream longer than what is written is cut.
    platform::MemoryStream target(std::string(1000, 'x'));
    TBinaryDataFileParser::Instance().SaveDataToStream(shortFile, {".DAT"}, nullptr, {&target},
                                                       false, false);
    // Two records of 16 bytes give 32 bytes, and nothing of the old content remains after them.
    EXPECT_EQ(target.Data().size(), 32u);
}

TEST(ComtradeData, AsciiEdges)
{
    struct Case {
        const char* what;
        std::string dat;
        // error is empty for the cases that must load.
        std::int64_t samples;  // -1: fails
        std::string error;
    };
    const std::string tail = ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
    const Case cases[] = {
        {"blanks around fields", " 1 , 0 , 7,8" + tail, 1, ""},
        {"substitute character ends the file", "1,0,7,8" + tail + "\x1A", 1, ""},
        {"NUL padding ends the file", "1,0,7,8" + tail + std::string(64, '\0'), 1, ""},
        {"blank lines between records", "1,0,7,8" + tail + "\r\n \r\n2,1,7,8" + tail + "\r\n", 2, ""},
        {"empty sample number", ",0,7,8" + tail, 1, ""},
        {"a field missing", "1,0,7\r\n", -1, "Błąd w linii 0 pliku *.dat: List index out of bounds (3)"},
        {"not a number", "1,0,7,8" + tail + "2,1,x,8" + tail, -1,
         "Błąd w linii 1 pliku *.dat: 'x' is not a valid integer value"},
        // Errors give the line of the file, blank lines counted; CR LF, LF and CR end a line.
        {"error after blank CR LF lines", "1,0,7,8" + tail + "\r\n \r\n2,1,x,8" + tail, -1,
         "Błąd w linii 3 pliku *.dat: 'x' is not a valid integer value"},
        {"error after blank LF lines", "1,0,7,8" + tail.substr(0, tail.size() - 2) + "\n\n\n2,1,7", -1,
         "Błąd w linii 3 pliku *.dat: List index out of bounds (3)"},
        {"error after a blank CR line", "1,0,7,8" + tail + "\r2,1,7", -1,
         "Błąd w linii 2 pliku *.dat: List index out of bounds (3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TComtrade recording;
        std::string error;
        try {
            // The CFG declares 5 samples. Warnings about a short file are not collected here.
            Load(recording, Set(Cfg("ASCII", "1\r\n1000,5\r\n"), c.dat));
        } catch (const ERecorderError& e) {
            error = e.what();
        }
        // An empty expected error requires the load to succeed.
        EXPECT_EQ(error, c.error);
        if (c.samples >= 0) {
            EXPECT_EQ(recording.GetSampleCount(), c.samples);
            // Every good case starts with U1 = 7 and sample number 1, including the case whose
            // number field is empty.
            EXPECT_EQ(recording.Analogs()[0].IntSamples[0], 7);
            EXPECT_EQ(recording.Rates().GetSampleIndex(0), 1);
        }
    }

    // A file shorter than the CFG says loads what it holds and says so.
    TComtrade shortFile;
    Warnings warnings;
    // The blank line between the two records is skipped, so the file holds 2 of the 5 samples the
    // CFG declares.
    ASSERT_NO_THROW(Load(shortFile, Set(Cfg("ASCII", "1\r\n1000,5\r\n"), "1,0,7,8" + tail + "\r\n2,1,7,8" + tail),
                         &warnings));
    EXPECT_EQ(shortFile.GetSampleCount(), 2);
    EXPECT_EQ(warnings, Warnings{"Comtrade warning : the data file holds 2 of 5 samples"});

    // A time stamp error names the line of the file as well.
    TComtrade badStamp;
    try {
        Load(badStamp, Set(Cfg("ASCII", "0\r\n0,0\r\n"), "\r\n1,0,7,8" + tail + "\r\n2,x,7,8" + tail));
        ADD_FAILURE() << "loaded";
    } catch (const ERecorderError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Błąd w linii 3 pliku *.dat: odczyt czasu dla próbki nr  3 błąd:'x' is not a valid "
                  "integer value");
    }

    // Time stamps are 64-bit; an explicit sample number 0 stays.
    TComtrade stamped;
    ASSERT_NO_THROW(Load(stamped, Set(Cfg("ASCII", "0\r\n0,0\r\n", "2"),
                                      "0,4294967296,1,2" + tail + "5,-1,1,2" + tail)));
    // An explicit 0 is kept, unlike the empty field, which gives 1.
    EXPECT_EQ(stamped.Rates().GetSampleIndex(0), 0);
    EXPECT_DOUBLE_EQ(stamped.Rates().GetTime(0), 4294967296.0 * 2 / 1e6);
    EXPECT_DOUBLE_EQ(stamped.Rates().GetTime(1), -2 / 1e6);
}

TEST(ComtradeData, AsciiDataAfterTheEndMarkIsNamed)
{
    const std::string tail = ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
    const std::string lines = "1,0,7,8" + tail + "2,1,7,8" + tail;
    const std::string ending = "Comtrade warning : a NUL or Ctrl-Z character ends the data file "
                               "after 2 samples; the data after it is not loaded";
    struct Case {
        const char* what;
        std::string dat;
        Warnings warnings;
    };
    // A warning appears only when something other than NULs, Ctrl-Z or line ends follows the mark.
    // In every case the count stays at the 2 records before it.
    const Case cases[] = {
        {"lines after a NUL", lines + std::string(1, '\0') + lines, {ending}},
        {"lines after a substitute character", lines + "\x1A\r\n3,2,7,8" + tail, {ending}},
        {"one letter after NUL padding", lines + std::string(64, '\0') + "x", {ending}},
        {"NUL padding", lines + std::string(64, '\0'), {}},
        {"substitute character and line ends", lines + "\x1A\r\n\x1A", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TComtrade recording;
        Warnings warnings;
        ASSERT_NO_THROW(Load(recording, Set(Cfg("ASCII", "0\r\n0,0\r\n"), c.dat), &warnings));
        EXPECT_EQ(recording.GetSampleCount(), 2);
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST(ComtradeData, FailedReadsOfTheDataFileAreErrors)
{
    struct Case {
        const char* type;
        std::string dat;
        bool noMemory;
        std::string error;
    };
    const Case cases[] = {
        {"ASCII", AsciiDat, false, "read failed"},
        {"BINARY", BinaryDat(), false, "TBinaryDataFileParser.LoadDataStream(): read failed"},
        {"BINARY", BinaryDat(), true,
         "TBinaryDataFileParser.LoadDataStream(): the recording does not fit in memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        FileSet set = Set(Cfg(c.type), "");
        // The broken stream gets the fixture, half its length and the flag from tests/support. The
        // expected text shows how each case ends.
        BrokenStream dat(c.dat, c.dat.size() / 2, c.noMemory);
        TStreamArray streams = set.Open();
        // Slot 1 is the data file, because Set adds the CFG first.
        streams[1] = &dat;
        TComtrade recording;
        std::string error;
        try {
            // The load passes a null warning callback.
            TComtradeInterface::Instance().Load(recording, set.names, nullptr, streams, "");
        } catch (const ERecorderError& e) {
            error = e.what();
        }
        // The ASCII message carries no parser prefix, unlike the binary ones.
        EXPECT_EQ(error, c.error);
    }
}

TEST(ComtradeData, SavesSettleTheTimeMultiplier)
{
    TComtrade recording;
    ASSERT_NO_THROW(Load(recording, Set(Cfg("ASCII"), AsciiDat)));
    // A zero multiplier cannot turn stamps into times, so a save has to settle on a value.
    recording.FileParam.TimeMultiplier = 0;
    Warnings warnings;
    const FileSet saved = Save(recording, "ASCII", &warnings);
    EXPECT_EQ(warnings, Warnings{"Ostrzeżenie: brak parametru \"TimeMultiplier\" w pliku cfg"});
    // The multiplier is changed in the recording itself, not only in the written file.
    EXPECT_EQ(recording.FileParam.TimeMultiplier, 1000.0);
    // The multiplier is written in fixed point with 12 decimals.
    EXPECT_EQ(Lines(saved.Bytes(".CFG")).back(), "1000.000000000000");
    EXPECT_EQ(Lines(saved.Bytes(".DAT"))[0], "1,0,-5,7,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1");
    // The third sample at 0.002 s is 2000 microseconds, which at 1000 microseconds per unit is
    // stamp 2.
    EXPECT_EQ(Lines(saved.Bytes(".DAT"))[2].substr(0, 4), "3,2,");

    // A multiplier too fine for 32-bit stamps over the recording is raised.
    recording.FileParam.TimeMultiplier = 1e-7;
    warnings.clear();
    Save(recording, "BINARY", &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_GT(recording.FileParam.TimeMultiplier, 0.002 * 1e6 / 4294967295.0);
    EXPECT_LT(recording.FileParam.TimeMultiplier, 0.002 * 1e6 / 4294967000.0);
}

TEST(ComtradeData, ViewRangeSaves)
{
    TComtrade recording;
    ASSERT_NO_THROW(Load(recording, Set(Cfg("ASCII"), AsciiDat)));
    recording.ViewParam.ViewStart = 0.002;  // turned round: the view runs from 0.001 to 0.002
    recording.ViewParam.ViewEnd = 0.001;
    // The last argument asks for only the view range to be saved.
    const FileSet saved = Save(recording, "ASCII", nullptr, true);
    // Only the sample at 0.001 s is written, renumbered 1 with stamp 0, and the sample at 0.002 s
    // is left out.
    EXPECT_EQ(saved.Bytes(".DAT"), "1,0,32767,-32768,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0\r\n");
    const auto cfg = Lines(saved.Bytes(".CFG"));
    // The single rate line now ends at sample 1.
    EXPECT_EQ(cfg[23], "1000.000,1");
    // The start stamp moves 1 ms, from 23:59:59.999 on the 24th to midnight on the 25th.
    EXPECT_EQ(cfg[24], "25/12/2021,00:00:00.000000");
    platform::IniFile inf;
    inf.SetText(saved.Bytes(".INF"));
    EXPECT_EQ(inf.ReadString("Public File_Description", "File_Start_Time", ""), cfg[24]);

    // An empty range has nothing to save and is refused.
    recording.ViewParam.ViewStart = recording.ViewParam.ViewEnd = 0.001;
    EXPECT_THROW(Save(recording, "ASCII", nullptr, true), ERecorderError);
}

TEST(ComtradeInterface, FormatIsCheckedBeforeTheRecordingChanges)
{
    TComtrade recording;
    ASSERT_NO_THROW(Load(recording, Set(Cfg("ASCII"), AsciiDat)));
    try {
        Save(recording, "float32");
        ADD_FAILURE() << "no error";
    } catch (const ERecorderError& e) {
        // The message shows the format upper-cased.
        EXPECT_STREQ(e.what(), "Unknown data file format: FLOAT32");
    }
    // The refused save leaves the format as it was after loading.
    EXPECT_EQ(recording.DataFileFormat(), 0);

    // An empty format falls back to BINARY. With no header lines the HDR is written empty.
    const FileSet saved = Save(recording, "");
    EXPECT_EQ(Lines(saved.Bytes(".CFG"))[26], "BINARY");
    EXPECT_EQ(saved.Bytes(".HDR"), "");
    platform::IniFile inf;
    inf.SetText(saved.Bytes(".INF"));
    EXPECT_EQ(inf.ReadString("Public File_Description", "File_Type", ""), "BINARY");

    TComtrade none;
    // Without a CFG among the names there is nothing to load from.
    FileSet noCfg;
    noCfg.Add("a.dat", AsciiDat);
    EXPECT_THROW(Load(none, noCfg), ERecorderError);
}

TEST(ComtradeInterface, ViewSettingsOfTheOwnAndTheDefaultInf)
{
    // The recording's own INF sets channel #2's pen and the RecAttribs values, and it holds a
    // section no channel uses.
    const std::string own = "[Public Analog_Channel_#2]\r\nPen_Color=255\r\n"
                            "[Viewer Layout]\r\nZoom=3\r\n"
                            "[Murvastine RecAttribs]\r\nID=42\r\nInterrupted=1\r\n";
    // The defaults set a pen, visibility for channel #2 and an ID that differ from the own file.
    const std::string defaults = "[Public Analog_Channel_#2]\r\nPen_Color=7\r\nChannel_Visible=0\r\n"
                                 "[Murvastine RecAttribs]\r\nID=9\r\n";
    FileSet set = Set(Cfg("ASCII"), AsciiDat);
    set.Add("rec/a1.inf", own);
    set.Add("rec/Default.INF", defaults);
    TComtrade recording;
    ASSERT_NO_THROW(Load(recording, set));
    // The own file's 255 wins over the default 7. Section #2 maps to Analogs()[1].
    EXPECT_EQ(recording.Analogs()[1].PenColor, 255u);
    // The own file has no Channel_Visible, so the default 0 applies.
    EXPECT_FALSE(recording.Analogs()[1].Visible);
    // ID and Interrupted come from the own file only, and the default ID 9 is not used.
    EXPECT_EQ(recording.RecAttribs.ID, 42);
    EXPECT_TRUE(recording.RecAttribs.Interrupted);

    // Saving keeps sections of other programs.
    platform::IniFile saved;
    saved.SetText(Save(recording, "ASCII").Bytes(".INF"));
    // Sections unknown to the model are written back unchanged.
    EXPECT_EQ(saved.ReadString("Viewer Layout", "Zoom", ""), "3");
    EXPECT_EQ(saved.ReadInteger("Public Analog_Channel_#2", "Pen_Color", 0), 255);

    // "Default.inf" alone is never the recording's own INF.
    FileSet onlyDefault = Set(Cfg("ASCII"), AsciiDat);
    onlyDefault.Add("rec/default.inf", defaults);
    TComtrade other;
    ASSERT_NO_THROW(Load(other, onlyDefault));
    EXPECT_EQ(other.Analogs()[1].PenColor, 7u);
    // The defaults' channel settings apply, but their RecAttribs do not, so the ID stays 0 and Inf
    // stays empty.
    EXPECT_EQ(other.RecAttribs.ID, 0);
    EXPECT_TRUE(other.Inf.ReadSections().empty());

    platform::MemoryStream view;
    TComtradeInterface::Instance().SaveViewInfo(recording, view);
    platform::IniFile viewIni;
    viewIni.SetText(view.Data());
    // The view settings of each channel are written as these four keys, in this order.
    EXPECT_EQ(viewIni.ReadSection("Public Analog_Channel_#1"),
              (std::vector<std::string>{"Pen_Color", "Background_Color", "Channel_Visible",
                                        "UserWaveComment"}));
}

TEST(ComtradeInterface, FileSetOnDiskAndCanRead)
{
    TempDir dir;
    for (const char* name : {"a1.cfg", "A1.DAT"})
        std::ofstream(dir / name) << "x";
    const std::string base = (dir / "a1.cfg").string();
    const auto& comtrade = TComtradeInterface::Instance();
    TStringArray names;
    // With true, only existing files are listed, under the names they have on disk, CFG first.
    comtrade.GetFileSet(base, names, true);
    EXPECT_EQ(names, (TStringArray{base, (dir / "A1.DAT").string()}));
    std::ofstream(dir / "DEFAULT.INF") << "x";
    comtrade.GetFileSet(base, names, true);
    // A defaults file in the folder is appended after the recording's own files.
    EXPECT_EQ(names.back(), (dir / "DEFAULT.INF").string());
    // With false, names are built from the base stem with upper-case extensions, whether or not
    // the files exist.
    comtrade.GetFileSet(base, names, false);
    EXPECT_EQ(names, (TStringArray{(dir / "a1.CFG").string(), (dir / "a1.DAT").string(),
                                   (dir / "a1.HDR").string(), (dir / "a1.INF").string()}));

    // Only regular files are found: a FIFO or a link to a device under another case is not.
    ASSERT_EQ(mkfifo((dir / "A1.HDR").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "a1.Inf");
    comtrade.GetFileSet(base, names, true);
    EXPECT_EQ(names, (TStringArray{base, (dir / "A1.DAT").string(), (dir / "DEFAULT.INF").string()}));

    // The bad stream has two short lines that are not a CFG.
    platform::MemoryStream good(Cfg("ASCII")), bad("not,a\r\ncfg");
    Warnings warnings;
    const auto collect = [&](const std::string& w) { warnings.push_back(w); };
    EXPECT_TRUE(comtrade.CanRead(good, collect));
    EXPECT_FALSE(comtrade.CanRead(bad, collect));
    // Only the bad stream yields a warning, and only one.
    ASSERT_EQ(warnings.size(), 1u);
    // The warning ends with a backslash and "n" as two characters, not with a line break.
    EXPECT_EQ(warnings[0].substr(warnings[0].size() - 2), "\\n");
    // A null callback is accepted when a check fails.
    EXPECT_FALSE(comtrade.CanRead(bad, nullptr));
}

TEST(ComtradeInterface, HeaderFileUpToOneMegabyte)
{
    // Lines of a header file each take a string however short they are: its size is bounded.
    for (const std::size_t size : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
        SCOPED_TRACE(size);
        FileSet set = Set(Cfg("ASCII"), AsciiDat);
        // Each newline is an empty header line, giving 1048576 lines at the limit.
        set.Add("rec/a1.hdr", std::string(size, '\n'));
        TComtrade recording;
        std::string error;
        try {
            Load(recording, set);
        } catch (const ERecorderError& e) {
            error = e.what();
        }
        EXPECT_EQ(error.empty(), size == std::size_t{1} << 20) << error;
        // A refused header leaves no lines in the recording.
        EXPECT_EQ(recording.HeaderLines.size(), error.empty() ? size : 0u);
    }
    // Loaded, its lines would be saved with CR LF: twice the limit, which a save refuses.
    FileSet set = Set(Cfg("ASCII"), AsciiDat);
    set.Add("rec/a1.hdr", std::string(std::size_t{1} << 20, '\n'));
    TComtrade recording;
    Load(recording, set);
    std::string error;
    try {
        Save(recording, "ASCII");
    } catch (const ERecorderError& e) {
        error = e.what();
    }
    // 1048576 lines of CR LF take 2097152 bytes, twice what a load reads.
    EXPECT_EQ(error, "The header file would take 2097152 bytes, more than the 1048576 that are read");
}

TEST(ComtradeInterface, EndlessDescriptionStreamsFailWithTheLibrarysError)
{
    for (const char* endless : {"rec/a1.cfg", "rec/a1.hdr", "rec/a1.inf"}) {
        SCOPED_TRACE(endless);
        FileSet set = Set(Cfg("ASCII"), AsciiDat);
        // The HDR and INF are added so each of the three descriptions has a slot to replace.
        set.Add("rec/a1.hdr", "header");
        set.Add("rec/a1.inf", "");
        EndlessStream stream;
        TStreamArray streams = set.Open();
        for (std::size_t i = 0; i < set.names.size(); ++i)
            if (set.names[i] == endless)
                streams[i] = &stream;
        TComtrade recording;
        EXPECT_THROW(TComtradeInterface::Instance().Load(recording, set.names, nullptr, streams, ""),
                     ERecorderError);
    }
}

} // namespace
