// NUA-1 event files built byte by byte: one block, a choice among several, damaged blocks.

#include "recorder/Nua1Interface.h"
#include "RecorderFixture.h"

#include <gtest/gtest.h>

namespace {

// Memory that claims a larger size than it holds, as a file whose read fails part way.
class ShortReadStream final : public platform::Stream {
public:
    // Size reports `claimed` while reads return only the bytes held, so a load that trusts the
    // size meets a short read; a claim of −1 makes the size unknown.
    ShortReadStream(std::string bytes, std::int64_t claimed)
        : bytes_(std::move(bytes)), claimed_(claimed)
    {
    }
    std::int64_t Size() const override { return claimed_; }
    std::int64_t Position() const override { return bytes_.Position(); }
    std::int64_t Seek(std::int64_t offset, platform::SeekOrigin origin) override
    {
        return bytes_.Seek(offset, origin);
    }
    std::size_t Read(void* buffer, std::size_t count) override { return bytes_.Read(buffer, count); }
    // Writes and truncation are refused; this stream is only read from.
    bool Write(const void*, std::size_t) override { return false; }
    bool Truncate() override { return false; }
    using Stream::Write;

private:
    platform::MemoryStream bytes_;
    std::int64_t claimed_;
};

// One block: start 2009-01-01 12:05:11.100, trigger 250 ms later, name "AB C", Ns = `ns`.
std::string Block(unsigned ns = 7, unsigned dateWord = 0x3A21)
{
    // Every block is 4092 bytes; bytes 90 to 4089 are 4000 bytes, which is 1000 samples of two
    // words each, the count OneBlock expects.
    Bytes b(4092);
    // The test expects a start of 2009-01-01 12:05:11.100 from words 2, 4 and 6, while date word
    // 0x3A20 gives a start with DateValid false that still loads. The word at 88 gives the 250 ms
    // trigger delay, and the word at 66 appears as "Ns=" in the station name.
    b.U16(2, dateWord).U16(4, 0x0305).U16(6, 0x2C64).Text(8, "AB C").U16(56, 32768).U16(58, 16384)
        .U16(66, ns).U16(88, 250);
    b.U16(90, 0x8800).U16(92, 0x0800);                 // sample 0: Uo 0, only PobUo set
    b.U16(94, 0x0801 | 0x1000).U16(96, 0x0FFF | 0x8000);  // sample 1: power cut, StDn
    b.U16(98, 0x0800).U16(100, 0x0000);                // sample 2: Io from samples 0 and 1
    b.U16(102, 0x0800).U16(104, 0x0000);
    b.U16(108, 0x080A).U16(112, 0x080C);               // Io of sample 6 from 10 and 12
    // The check sum is the sum of the first 4090 bytes, kept to 16 bits and stored little-endian
    // in the last two bytes.
    unsigned sum = 0;
    for (std::size_t i = 0; i < 4090; ++i)
        sum += static_cast<unsigned char>(b.Str()[i]);
    b.U16(4090, sum & 0xFFFF);
    return b.Str();
}

TEST(Nua1, OneBlock)
{
    // 100 extra bytes do not make a second block, so the file holds one recording and nothing is
    // asked.
    const std::string file = Block() + std::string(100, 'x');  // stray bytes are ignored
    EXPECT_TRUE(CanRead(TNua1Interface::Instance(), file));
    TComtrade r;
    ASSERT_EQ(LoadError(TNua1Interface::Instance(), r, file), "");
    const TObFileParam& p = r.FileParam;
    EXPECT_EQ(p.StationName, "Nazwa= AB.C............, Ns=7");
    EXPECT_EQ(p.DeviceId, "Nua1");
    EXPECT_EQ(p.StartTime.ToString(), "01/01/2009,12:05:11.100000");
    EXPECT_EQ(p.TriggerTime.ToString(), "01/01/2009,12:05:11.350000");
    EXPECT_EQ(r.GetSampleCount(), 1000);
    ASSERT_EQ(r.Analogs().Count(), 3u);
    EXPECT_EQ(r.Analogs()[1].Ccbm(), "Całka Io");
    EXPECT_DOUBLE_EQ(r.Analogs()[0].A, 0.08537109375);
    EXPECT_DOUBLE_EQ(r.Analogs()[2].A, 0.5 * 0.419970703125);
    const auto& uo = r.Analogs()[0].IntSamples;
    const auto& io = r.Analogs()[2].IntSamples;
    EXPECT_EQ(uo[0], 0);
    EXPECT_EQ(uo[1], 1);
    EXPECT_EQ(io[0], 0);
    EXPECT_EQ(io[1], 0);
    EXPECT_EQ(io[2], -4095);  // ((0 - 2047) * 8 + 2047) * 0.37, limited
    EXPECT_EQ(io[3], 4095);   // ((2047 + 2048) * 8 - 2048) * 0.37, limited
    EXPECT_EQ(io[6], -1);     // ((10 - 12) * 8 + 12) * 0.37
    ASSERT_EQ(r.Digitals().Count(), 8u);
    EXPECT_EQ(r.Digitals()[0].ChannelId(), "Wyl");
    EXPECT_EQ(r.Digitals()[0].Ccbm(), "Wyłączenie");
    std::vector<int> first, second;
    for (std::size_t k = 0; k < 8; ++k) {
        first.push_back(r.Digitals()[k].Samples[0]);
        second.push_back(r.Digitals()[k].Samples[1]);
    }
    // Sample 0 sets only the fourth input, and sample 1 sets the first and the last.
    EXPECT_EQ(first, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(second, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(Nua1, ChoiceAmongBlocksAndDamage)
{
    const std::string two = Block(1) + Block(2);
    std::string prompt;
    // With two blocks and no selection the query is asked which to load; its caption and prompt
    // are checked, and "2" picks the block written with Ns 2.
    SetNua1InputQuery([&](const std::string& caption, const std::string& text, std::string& value) {
        EXPECT_EQ(caption, "Nua1");
        prompt = text;
        value = "2";
        return true;
    });
    TComtrade chosen;
    ASSERT_EQ(LoadError(TNua1Interface::Instance(), chosen, two), "");
    EXPECT_EQ(prompt, "W pliku jest 2 rejestracji. podaj numer wybranej:");
    EXPECT_NE(chosen.FileParam.StationName.find("Ns=2"), std::string::npos);
    // The query is global, so it is cleared before the next cases.
    SetNua1InputQuery(nullptr);

    std::string wrongSum = Block();
    // Flipping one bit changes the byte sum, so the stored check sum no longer matches.
    wrongSum[100] ^= 1;
    const auto answer = [](const char* text, bool given = true) {
        return [=](const std::string&, const std::string&, std::string& value) {
            value = text;
            return given;
        };
    };
    struct Case {
        const char* what;
        std::string file;
        std::string selection;
        TInputQuery query;
        std::string error;
        std::int64_t samples;
    };
    const std::string who = "TNua1Interface.Load: ";
    // Block numbers start at 1, and a selection text bypasses the query. A cancelled query loads
    // nothing and raises no error. A single damaged block fails even with nothing chosen, and 4091
    // bytes hold no whole block.
    const Case cases[] = {
        {"no one to ask", two, "", nullptr, who + "the file holds 2 recordings and none was chosen", 0},
        {"the user cancels", two, "", answer("2", false), "", 0},
        {"an answer that is no number", two, "", answer("drugi"),
         who + "'drugi' is not a recording number", 0},
        {"an answer past the file", two, "", answer("3"), who + "recording 3 asked for, the file holds 2", 0},
        {"selection text", two, "1", nullptr, "", 1000},
        {"block past the file", two, "3", nullptr, who + "recording 3 asked for, the file holds 2", 0},
        {"block 0", two, "0", nullptr, who + "recording 0 asked for, the file holds 2", 0},
        {"wrong check sum", wrongSum, "", nullptr, who + "recording 1 has a wrong check sum", 0},
        {"second block damaged", Block(1) + wrongSum, "2", nullptr,
         who + "recording 2 has a wrong check sum", 0},
        {"empty file", "", "", nullptr,
         who + "the file holds no whole recording (0 bytes, a recording takes 4092)", 0},
        {"less than a block", Block().substr(0, 4091), "1", nullptr,
         who + "recording 1 asked for, the file holds 0", 0},
        {"a date that is none", Block(7, 0x3A20), "", nullptr, "", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetNua1InputQuery(c.query);
        TComtrade r;
        platform::MemoryStream stream(c.file);
        std::string error;
        try {
            TNua1Interface::Instance().Load(r, {"x"}, nullptr, {&stream}, c.selection);
        } catch (const ERecorderError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(r.GetSampleCount(), c.samples);
        // Three analogs exist exactly when samples were loaded, so no failure leaves channels
        // behind.
        EXPECT_EQ(r.Analogs().Count(), c.samples ? 3u : 0u);
    }
    SetNua1InputQuery(nullptr);

    // 2 × 4092 = 8184 bytes are claimed while 4092 + 4000 are held, so block 2 reads 4000 of its
    // 4092 bytes.
    for (const std::int64_t claimed : {std::int64_t{2 * 4092}, std::int64_t{-1}}) {
        ShortReadStream stream(Block(1) + Block(2).substr(0, 4000), claimed);
        TComtrade r;
        try {
            TNua1Interface::Instance().Load(r, {"x"}, nullptr, {&stream}, "2");
            ADD_FAILURE() << "a short read loaded";
        } catch (const ERecorderError& e) {
            EXPECT_EQ(e.what(), who + (claimed < 0 ? "cannot tell the size of the stream"
                                                    : "recording 2 is short: 4000 of 4092 bytes read"));
        }
        // A failed read leaves no samples in the recording.
        EXPECT_EQ(r.GetSampleCount(), 0);
    }
    TComtrade undated;
    LoadError(TNua1Interface::Instance(), undated, Block(7, 0x3A20));
    EXPECT_FALSE(undated.FileParam.StartTime.DateValid);
    EXPECT_FALSE(CanRead(TNua1Interface::Instance(), wrongSum));
    // CanRead accepts the 5-byte "short", which holds no block; of these inputs only the wrong
    // check sum is refused.
    EXPECT_TRUE(CanRead(TNua1Interface::Instance(), "short"));
}

} // namespace
