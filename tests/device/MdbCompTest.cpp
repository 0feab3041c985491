// TMdb against a scripted port in virtual time: frames, attempts, event order, answers.

#include "device/MdbComp.h"
#include "platform/SerialPortList.h"
#include "tests/support/FakeSleeper.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Log = std::vector<std::string>;

// Two uppercase hex digits per byte, separated by single spaces, in the same form as the "write
// ..." log entries; for example {0x01, 0xAB} gives "01 AB", and size 0 gives an empty string.
std::string Hex(const std::uint8_t* data, std::size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        if (i)
            text += ' ';
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

// Appends the CRC low byte first; the test at the CRC case relies on a frame with its CRC appended
// computing to 0.
Bytes WithCrc(Bytes frame)
{
    const std::uint16_t crc = TMdb::CalcCrc16(frame.data(), frame.size());
    frame.push_back(std::uint8_t(crc & 0xFF));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

// Writes every call into the shared log; each read returns the next scripted piece.
class ScriptedPort final : public SerialPort {
public:
    explicit ScriptedPort(Log& log) : log_(log) {}

    bool Open(const std::string& path) override
    {
        log_.push_back("open " + path);
        // open_ copies openOk, so a refused open leaves the port closed and every later Write,
        // Read and Purge fails.
        open_ = openOk;
        return open_;
    }
    bool Configure(const SerialConfig& c) override
    {
        log_.push_back("configure");
        config = c;
        return configureOk;
    }
    bool Purge() override
    {
        log_.push_back("purge");
        return open_;
    }
    bool Write(const std::uint8_t* data, std::size_t size, std::size_t& written) override
    {
        log_.push_back("write " + Hex(data, size));
        // Reports every byte as written when open and none when closed.
        written = open_ ? size : 0;
        return open_;
    }
    bool Read(std::uint8_t* data, std::size_t size, std::size_t& received) override
    {
        log_.push_back("read " + std::to_string(size));
        received = 0;
        // With no scripted piece left, an open port returns success with zero bytes, which the
        // master sees as a silent slave; a closed port instead fails the read.
        if (!open_ || reads.empty())
            return open_;
        // Each read consumes one whole piece: a piece longer than the requested size is cut to it
        // and the rest is dropped, and an empty piece gives a silent read.
        const Bytes piece = reads.front();
        reads.pop_front();
        received = std::min(size, piece.size());
        std::copy_n(piece.begin(), received, data);
        return true;
    }
    void Close() override
    {
        log_.push_back("close");
        open_ = false;
    }
    // 7 while open and -1 while closed; the open and close tests check both values through
    // TMdb::Handle.
    int Handle() const override { return open_ ? 7 : -1; }

    bool openOk = true;
    bool configureOk = true;
    SerialConfig config;
    std::deque<Bytes> reads;

private:
    Log& log_;
    bool open_ = false;
};

// Wires a TMdb to a ScriptedPort and a FakeSleeper, so that every port call, sleep and event lands
// in one log in call order. port is a non-owning pointer kept after ownership moves into mdb, and
// it stays valid as long as mdb lives.
struct Master {
    Log log;
    FakeSleeper sleeper;
    ScriptedPort* port = nullptr;
    std::unique_ptr<TMdb> mdb;

    Master()
    {
        // The fake sleeper records each delay instead of waiting, so every attempt runs in virtual
        // time.
        sleeper.onSleep = [this](std::chrono::milliseconds d) {
            log.push_back("sleep " + std::to_string(d.count()));
        };
        auto owned = std::make_unique<ScriptedPort>(log);
        port = owned.get();
        mdb = std::make_unique<TMdb>(std::move(owned), sleeper);
        mdb->OnOpen = [this](TMdb&) { log.push_back("OnOpen"); };
        mdb->OnClose = [this](TMdb&) { log.push_back("OnClose"); };
        mdb->OnShowSt = [this](TMdb&) { log.push_back("OnShowSt"); };
        mdb->OnRepeat = [this](TMdb&) { log.push_back("OnRepeat"); };
        mdb->OnSend = [this](TMdb&) { log.push_back("OnSend"); };
        mdb->OnReceive = [this](TMdb&, bool ok) {
            log.push_back(ok ? "OnReceive(true)" : "OnReceive(false)");
        };
    }

    // Clears the log after opening, so that tests see only the traffic of their own transactions.
    void OpenPort(const std::string& name = "COM1")
    {
        mdb->SetComString(name);
        mdb->Open();
        log.clear();
    }

    long Count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }
};

TEST(MdbComp, DefaultsOfANewMaster)
{
    Master m;
    const TMdb& mdb = *m.mdb;
    EXPECT_FALSE(mdb.Active());
    EXPECT_EQ(mdb.BaudRate(), TBaudRate::br9600);
    EXPECT_EQ(mdb.Parity(), TParity::prOdd);
    EXPECT_EQ(mdb.StopBits(), TStopBits::sbOneStopBit);
    EXPECT_EQ(mdb.ByteSize(), 8);
    EXPECT_FALSE(mdb.EnableDTR());
    EXPECT_FALSE(mdb.EnableRTS());
    EXPECT_EQ(mdb.RepeatCount(), 3);
    EXPECT_EQ(mdb.ResponseTime(), 500);
    EXPECT_EQ(mdb.Handle(), -1);
    EXPECT_FALSE(mdb.LastResult());
}

TEST(MdbComp, CrcOfKnownFrames)
{
    // With no bytes, the CRC stays at its starting value 0xFFFF.
    EXPECT_EQ(TMdb::CalcCrc16(nullptr, 0), 0xFFFF);
    const Bytes answer = WithCrc({0x01, 0x03, 0x02, 0x12, 0x34});
    EXPECT_EQ(TMdb::CalcCrc16(answer.data(), answer.size()), 0); // a frame with its CRC checks to 0
}

TEST(MdbComp, RequestsGoOnTheWireByteForByte)
{
    struct Case {
        const char* what;
        std::function<void(TMdb&)> call;
        const char* frame;
        std::size_t readSize;
    };
    // 125 words is the largest count that ReadHoldingRegisters accepts, as the out-of-range test
    // shows.
    std::uint16_t words[125] = {};
    const Case cases[] = {
        {"120 from 801", [&](TMdb& m) { m.ReadHoldingRegisters(1, 801, 120, words); },
         "01 03 03 20 00 78 44 66", 249},
        {"900 := 1", [](TMdb& m) { m.WriteSingleRegister(1, 900, 1); }, "01 06 03 83 00 01 B9 A6", 13},
        {"register 1", [&](TMdb& m) { m.ReadHoldingRegisters(0x11, 1, 1, words); },
         "11 03 00 00 00 01 86 9A", 11},
    };
    for (const Case& c : cases) {
        Master m;
        m.OpenPort();
        m.mdb->SetRepeatCount(1);
        c.call(*m.mdb);
        // The log of one attempt begins with purge, OnSend, the write, a sleep and the first read.
        // Each read asks for 2 * count + 9 bytes for register reads (1 gives 11, 120 gives 249)
        // and for 13 bytes after a single write.
        ASSERT_GE(m.log.size(), 3u) << c.what;
        EXPECT_EQ(m.log[2], std::string("write ") + c.frame) << c.what;
        EXPECT_EQ(m.log[4], "read " + std::to_string(c.readSize)) << c.what;
    }
}

TEST(MdbComp, SilentSlaveUsesEveryAttemptInOrder)
{
    Master m;
    m.OpenPort();
    m.mdb->SetRepeatCount(2);
    std::uint16_t words[1] = {0xBEEF};
    EXPECT_FALSE(m.mdb->ReadHoldingRegisters(1, 801, 1, words));
    // Each attempt is purge, OnSend and the write, then three sleep-and-read pairs with falling
    // delays of 300, 200 and 100, and then OnRepeat. OnShowSt and OnReceive(false) follow only
    // once, after the last attempt.
    const Log attempt = {"purge", "OnSend", "write 01 03 03 20 00 01 85 84", "sleep 300", "read 11",
                         "sleep 200", "read 11", "sleep 100", "read 11", "OnRepeat"};
    Log expected = attempt;
    expected.insert(expected.end(), attempt.begin(), attempt.end());
    expected.push_back("OnShowSt");
    expected.push_back("OnReceive(false)");
    EXPECT_EQ(m.log, expected);
    EXPECT_EQ(m.mdb->RepDone(), 2);
    EXPECT_FALSE(m.mdb->LastResult());
    EXPECT_EQ(words[0], 0xBEEF); // a failure leaves the caller's words alone
}

TEST(MdbComp, RepeatCountZeroAndOneMakeOneAttempt)
{
    for (std::uint8_t repeat : {0, 1, 4}) {
        Master m;
        m.OpenPort();
        m.mdb->SetRepeatCount(repeat);
        EXPECT_FALSE(m.mdb->WriteSingleRegister(1, 900, 1));
        // A repeat count of 0 still makes one attempt; 4 makes four attempts, each with three
        // reads of 13 bytes.
        const long attempts = repeat == 0 ? 1 : repeat;
        EXPECT_EQ(m.Count("purge"), attempts) << int(repeat);
        EXPECT_EQ(m.Count("OnRepeat"), attempts) << int(repeat);
        EXPECT_EQ(m.Count("read 13"), 3 * attempts) << int(repeat);
        EXPECT_EQ(m.mdb->RepDone(), attempts) << int(repeat);
    }
}

TEST(MdbComp, GoodAnswerOnTheSecondReadEndsTheTransaction)
{
    Master m;
    m.OpenPort();
    // The first read is silent and the second carries the answer, so the attempt ends without a
    // third sleep and without OnRepeat. Data bytes are big-endian: 0x12, 0x34 becomes 0x1234.
    m.port->reads = {{}, WithCrc({0x01, 0x03, 0x04, 0x12, 0x34, 0xAB, 0xCD})};
    std::uint16_t words[2] = {};
    EXPECT_TRUE(m.mdb->ReadHoldingRegisters(1, 898, 2, words));
    EXPECT_EQ(words[0], 0x1234);
    EXPECT_EQ(words[1], 0xABCD);
    const Log expected = {"purge", "OnSend", "write 01 03 03 81 00 02 94 67", "sleep 300", "read 13",
                          "sleep 200", "read 13", "OnShowSt", "OnReceive(true)"};
    EXPECT_EQ(m.log, expected);
    EXPECT_EQ(m.mdb->RepDone(), 1);
    EXPECT_TRUE(m.mdb->LastResult());
}

TEST(MdbComp, CountOutOfRangeFailsWithoutTraffic)
{
    Master m;
    m.OpenPort();
    // A successful write first sets LastResult to true, so the rejected calls below can be seen to
    // leave it unchanged and to log nothing.
    m.port->reads = {WithCrc({0x01, 0x06, 0x03, 0x83, 0x00, 0x01})};
    ASSERT_TRUE(m.mdb->WriteSingleRegister(1, 900, 1));
    m.log.clear();
    std::uint16_t words[126] = {};
    EXPECT_FALSE(m.mdb->ReadHoldingRegisters(1, 801, 0, words));
    // Counts outside 1 to 125, and a span shorter than the count, are refused before any port
    // call.
    EXPECT_FALSE(m.mdb->ReadHoldingRegisters(1, 801, 126, words));
    EXPECT_FALSE(m.mdb->ReadHoldingRegisters(1, 801, 10, std::span(words, 9))); // too few words
    EXPECT_TRUE(m.log.empty());
    EXPECT_TRUE(m.mdb->LastResult());
}

// Answers with a good CRC end the transaction at once; only a whole, matching answer is a result.
TEST(MdbComp, CheckedAnswersThatAreNoResult)
{
    struct Case {
        const char* what;
        bool write;
        Bytes answer;
        bool result;
        bool refused;  // an exception answer of the slave asked: the request was not carried out
    };
    // Every answer here has a good CRC, so LastResult is true and no attempt is repeated. There is
    // a result only when the slave address, the function and the length or echo all match. A case
    // counts as refused only for an exception from the asked slave whose function code matches the
    // request.
    const Case cases[] = {
        {"read answer", false, WithCrc({0x05, 0x03, 0x04, 0x00, 0x07, 0x00, 0x08}), true, false},
        {"exception answer", false, WithCrc({0x05, 0x83, 0x02}), false, true},
        {"another slave", false, WithCrc({0x06, 0x03, 0x04, 0x00, 0x07, 0x00, 0x08}), false, false},
        {"one register short", false, WithCrc({0x05, 0x03, 0x02, 0x00, 0x07}), false, false},
        {"echo", true, WithCrc({0x05, 0x06, 0x03, 0x83, 0x00, 0x01}), true, false},
        {"echo of another value", true, WithCrc({0x05, 0x06, 0x03, 0x83, 0x00, 0x02}), false, false},
        {"write exception", true, WithCrc({0x05, 0x86, 0x04}), false, true},
        {"exception of another slave", true, WithCrc({0x06, 0x86, 0x04}), false, false},
        {"exception of a read to a write", true, WithCrc({0x05, 0x83, 0x02}), false, false},
        {"echo cut short", true, WithCrc({0x05, 0x06, 0x03, 0x83}), false, false},
    };
    for (const Case& c : cases) {
        Master m;
        m.OpenPort();
        m.port->reads = {c.answer};
        std::uint16_t words[2] = {0xAAAA, 0xBBBB};
        const bool result = c.write ? m.mdb->WriteSingleRegister(5, 900, 1)
                                    : m.mdb->ReadHoldingRegisters(5, 801, 2, words);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_TRUE(m.mdb->LastResult()) << c.what;
        EXPECT_EQ(m.mdb->LastRefused(), c.refused) << c.what;
        EXPECT_EQ(m.Count("OnRepeat"), 0) << c.what;
        EXPECT_EQ(m.log.back(), "OnReceive(true)") << c.what;
        // Words change only on a whole, matching answer; "one register short" carries two data
        // bytes for two asked registers and leaves words[0] at 0xAAAA.
        if (!c.write) {
            const bool taken = words[0] == 7 && words[1] == 8;
            EXPECT_EQ(taken, c.result) << c.what;
            if (!c.result) {
                EXPECT_EQ(words[0], 0xAAAA) << c.what;
            }
        }
    }
}

// A refusal says that nothing was done only when no earlier try may have been carried out.
TEST(MdbComp, RefusalAfterATryWithoutAnswerIsNoRefusal)
{
    const Bytes refusal = WithCrc({0x01, 0x86, 0x04});
    // The echo with two zero CRC bytes does not check, so it counts as no answer and the attempt
    // goes on.
    const Bytes badCrc = {0x01, 0x06, 0x03, 0x83, 0x00, 0x01, 0x00, 0x00};
    const struct {
        const char* what;
        std::deque<Bytes> reads;
        bool refused;
    } cases[] = {
        {"refused at the first try", {refusal}, true},
        {"silent, then refused", {{}, {}, {}, refusal}, false},
        {"echo with a bad CRC, then refused", {badCrc, {}, {}, refusal}, false},
    };
    for (const auto& c : cases) {
        Master m;
        m.OpenPort();
        // With the default three reads per attempt, the three silent pieces use up the first
        // attempt, so the refusal arrives in a later attempt. An earlier attempt may have been
        // carried out, so LastRefused stays false.
        m.port->reads = c.reads;
        EXPECT_FALSE(m.mdb->WriteSingleRegister(1, 900, 1)) << c.what;
        EXPECT_TRUE(m.mdb->LastResult()) << c.what;
        EXPECT_EQ(m.mdb->LastRefused(), c.refused) << c.what;
    }
}

// A read shorter than the shortest answer never ends the attempt, even when its CRC checks.
TEST(MdbComp, ShortReadThatChecksIsNoAnswer)
{
    // Each piece checks to a CRC of 0, which the assertion below confirms, yet each is shorter
    // than any answer.
    const Bytes shortReads[] = {{0xFF, 0xFF}, WithCrc({0x01}), WithCrc({0x01, 0x86})};
    for (const Bytes& junk : shortReads) {
        const std::string what = Hex(junk.data(), junk.size());
        ASSERT_EQ(TMdb::CalcCrc16(junk.data(), junk.size()), 0) << what;
        Master m;
        m.OpenPort();
        m.mdb->SetRepeatCount(1);
        // The junk does not end the attempt, so the echo from the second read of 13 bytes
        // completes it.
        m.port->reads = {junk, WithCrc({0x01, 0x06, 0x03, 0x83, 0x00, 0x01})};
        EXPECT_TRUE(m.mdb->WriteSingleRegister(1, 900, 1)) << what;
        EXPECT_EQ(m.Count("read 13"), 2) << what;

        // With only the junk scripted and one attempt, the remaining reads are silent, so there is
        // no checked answer and LastResult is false.
        m.port->reads = {junk};
        EXPECT_FALSE(m.mdb->WriteSingleRegister(1, 900, 1)) << what;
        EXPECT_FALSE(m.mdb->LastResult()) << what;
        EXPECT_FALSE(m.mdb->LastRefused()) << what;
        EXPECT_EQ(m.log.back(), "OnReceive(false)") << what;
    }
}

TEST(MdbComp, AnswerSplitOverTwoReadsFails)
{
    Master m;
    m.OpenPort();
    m.mdb->SetRepeatCount(1);
    const Bytes whole = WithCrc({0x01, 0x03, 0x02, 0x00, 0x2A});
    // The answer comes in two pieces of 3 and 4 bytes. Reads are not joined, so all three reads of
    // 11 bytes fail and the attempt ends without a result.
    m.port->reads = {Bytes(whole.begin(), whole.begin() + 3), Bytes(whole.begin() + 3, whole.end())};
    std::uint16_t word = 0;
    EXPECT_FALSE(m.mdb->ReadHoldingRegisters(1, 801, 1, std::span(&word, 1)));
    EXPECT_EQ(m.Count("read 11"), 3);
    EXPECT_EQ(m.log.back(), "OnReceive(false)");
}

TEST(MdbComp, WithoutAnOpenPortEveryAttemptFails)
{
    Master m;
    m.mdb->SetRepeatCount(2);
    // Without Open, the master still makes every attempt, each with its first 300 ms sleep and an
    // OnRepeat, and counts them in RepDone.
    EXPECT_FALSE(m.mdb->WriteSingleRegister(1, 900, 1));
    EXPECT_EQ(m.Count("OnRepeat"), 2);
    EXPECT_EQ(m.Count("sleep 300"), 2);
    EXPECT_EQ(m.mdb->RepDone(), 2);
}

TEST(MdbComp, PortNamesFromTenOnGoThroughTheDevicePrefix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"COM9", "open COM9"},
        {"COM10", "open \\\\.\\COM10"},
        {"COM 12", "open \\\\.\\COM 12"},
        {"/dev/ttyUSB0", "open /dev/ttyUSB0"},
    };
    for (const auto& [name, opened] : cases) {
        Master m;
        m.mdb->SetComString(name);
        m.mdb->Open();
        ASSERT_FALSE(m.log.empty());
        EXPECT_EQ(m.log.front(), opened);
        EXPECT_TRUE(m.mdb->Active());
    }
}

TEST(MdbComp, OpenCloseAndReopenFireTheirEventsInOrder)
{
    Master m;
    m.mdb->SetComString("COM1");
    m.mdb->Open();
    // Opening logs the port open and configure first, then fires OnOpen and OnShowSt.
    EXPECT_EQ(m.log, (Log{"open COM1", "configure", "OnOpen", "OnShowSt"}));
    EXPECT_EQ(m.mdb->Handle(), 7);

    m.log.clear();
    m.mdb->SetComString("COM2");
    m.mdb->Open();
    // Opening again under a new name first closes the old port, firing OnClose and OnShowSt, and
    // then runs the full open sequence.
    EXPECT_EQ(m.log, (Log{"close", "OnClose", "OnShowSt", "open COM2", "configure", "OnOpen", "OnShowSt"}));

    m.log.clear();
    m.mdb->SetComString("");
    // An empty name makes Open only close, leaving Handle at -1.
    m.mdb->Open();
    EXPECT_EQ(m.log, (Log{"close", "OnClose", "OnShowSt"}));
    EXPECT_FALSE(m.mdb->Active());
    EXPECT_EQ(m.mdb->Handle(), -1);

    m.log.clear();
    // Close on a closed master, and Open with the empty name, log nothing at all.
    m.mdb->Close(); // a second close does nothing
    m.mdb->Open();
    EXPECT_TRUE(m.log.empty());
}

TEST(MdbComp, RefusedOpenOrConfigurationLeavesTheMasterClosed)
{
    Master refused;
    refused.port->openOk = false;
    // OpenPort clears the log after its own refused open, so the expected single "open COM1" comes
    // from the second Open. A refused open runs no configure, no close and no events.
    refused.OpenPort();
    refused.mdb->Open();
    EXPECT_EQ(refused.log, (Log{"open COM1"}));
    EXPECT_FALSE(refused.mdb->Active());

    Master badConfig;
    badConfig.port->configureOk = false;
    badConfig.mdb->SetComString("COM3");
    badConfig.mdb->Open();
    // A failed configure closes the port and fires OnClose and OnShowSt, but never OnOpen.
    EXPECT_EQ(badConfig.log, (Log{"open COM3", "configure", "close", "OnClose", "OnShowSt"}));
    EXPECT_FALSE(badConfig.mdb->Active());
}

TEST(MdbComp, ConfigurationFollowsTheProperties)
{
    // t is the expected per-rate factor: readIntervalTimeout must be 5 * t and readTotalMultiplier
    // 4 * t, so 110 baud gives 960 and 768, and from 14400 upward t is 1. readTotalConstant must
    // equal the response time of 250.
    struct Case {
        TBaudRate rate;
        std::uint32_t bits;
        std::uint32_t t;
    };
    const Case cases[] = {
        {TBaudRate::br110, 110, 192},     {TBaudRate::br9600, 9600, 2},
        {TBaudRate::br14400, 14400, 1},   {TBaudRate::br56000, 56000, 1},
        {TBaudRate::br115200, 115200, 1},
    };
    for (const Case& c : cases) {
        Master m;
        m.mdb->SetBaudRate(c.rate);
        m.mdb->SetParity(TParity::prMark);
        m.mdb->SetStopBits(TStopBits::sbTwoStopBits);
        m.mdb->SetEnableRTS(true);
        m.mdb->SetResponseTime(250);
        m.OpenPort();
        const SerialConfig& cfg = m.port->config;
        EXPECT_EQ(cfg.baudRate, c.bits);
        EXPECT_EQ(cfg.readIntervalTimeout, 5 * c.t);
        EXPECT_EQ(cfg.readTotalMultiplier, 4 * c.t);
        EXPECT_EQ(cfg.readTotalConstant, 250u);
        EXPECT_EQ(cfg.parity, SerialParity::Mark);
        EXPECT_EQ(cfg.stopBits, SerialStopBits::Two);
        EXPECT_EQ(cfg.byteSize, 8);
        EXPECT_TRUE(cfg.rtsToggle);
        EXPECT_FALSE(cfg.dtrHandshake);
    }
}

// A new master takes the first port the sysfs lists, none when it lists none.
TEST(MdbComp, DefaultPortIsTheFirstListedDevice)
{
    // The destructor restores the default sysfs root even if the test returns early, so later
    // tests do not see the temporary tree.
    struct SysfsRootReset {
        ~SysfsRootReset() { SetSysfsRoot(""); }
    } reset;
    const TempDir sysfs;
    for (const char* name : {"ttyUSB0", "ttyACM0"}) {
        const std::filesystem::path dir = sysfs / "class" / "tty" / name;
        std::filesystem::create_directories(dir);
        // Each tty entry gets a device link so the scan lists it; of the two entries the expected
        // default is /dev/ttyACM0.
        std::filesystem::create_directory_symlink("../../devices/x", dir / "device");
    }
    SetSysfsRoot(sysfs.Path().string());
    EXPECT_EQ(TMdb().ComString(), "/dev/ttyACM0");

    // A root that does not exist lists no ports, so the name stays empty and Open leaves the
    // master inactive.
    SetSysfsRoot((sysfs / "none").string());
    TMdb none;
    EXPECT_EQ(none.ComString(), "");
    none.Open();
    EXPECT_FALSE(none.Active());
}

TEST(MdbComp, DestructionClosesWithoutEvents)
{
    Log log;
    FakeSleeper sleeper;
    {
        // When the scope ends, the destructor closes the port, and only "close" is logged, even
        // though OnClose and OnShowSt handlers are set.
        TMdb mdb(std::make_unique<ScriptedPort>(log), sleeper);
        mdb.OnClose = [&](TMdb&) { log.push_back("OnClose"); };
        mdb.OnShowSt = [&](TMdb&) { log.push_back("OnShowSt"); };
        mdb.SetComString("COM1");
        mdb.Open();
        log.clear();
    }
    EXPECT_EQ(log, (Log{"close"}));
}

} // namespace
