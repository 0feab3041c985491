// The controller simulator's fault rules, each met by the master on a pseudo-terminal; and its
// register bank and write effects through the in-process port.

#include "device/MdbComp.h"
#include "platform/SerialTermiosPort.h"
#include "tests/sim/KvoSimulator.h"
#include "tests/sim/SimFaultRules.h"
#include "tests/sim/SimPty.h"
#include "tests/sim/SimSerialPort.h"
#include "tests/support/FakeSleeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

namespace {

// result is the call's return value and lastResult what LastResult reports afterwards. attempts is
// both RepDone and the number of requests in the simulator's log.
struct FaultCase {
    const char* name;
    SimFault fault;
    bool write;
    bool result;
    bool lastResult;
    int attempts;
    std::uint16_t stored; // register 900 afterwards, for writes
};

// Names the case in test names, instead of its bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each case runs in real time on its own pseudo-terminal; CTest runs them side by side.
class SimFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(SimFaults, EachRuleAsTheMasterSeesIt)
{
    const FaultCase& c = GetParam();
    KvoSimulator sim;
    sim.Set(898, 321);
    // The rule targets function 6 at register 900 for writes and function 3 at register 898 for
    // reads, so it hits exactly the request this case sends.
    sim.AddFault({std::uint8_t(c.write ? 6 : 3), std::uint16_t(c.write ? 900 : 898), c.fault});
    SimPty pty(sim);
    TMdb mdb(std::make_unique<TermiosSerialPort>(), DefaultSleeper());
    mdb.SetComString(pty.Path());
    mdb.SetBaudRate(TBaudRate::br115200);
    // A 20 ms response time with two attempts keeps the silent cases short, since this test runs
    // in real time.
    mdb.SetResponseTime(20);
    mdb.SetRepeatCount(2);
    mdb.Open();
    ASSERT_TRUE(mdb.Active());

    std::uint16_t words[2] = {0, 0};
    const bool result = c.write ? mdb.WriteSingleRegister(1, 900, 7)
                                : mdb.ReadHoldingRegisters(1, 898, 1, std::span(words, 1));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(mdb.LastResult(), c.lastResult);
    EXPECT_EQ(mdb.RepDone(), c.attempts);
    // The simulator logs one entry per request it receives, so the log size equals the number of
    // attempts.
    EXPECT_EQ(sim.Log().size(), std::size_t(c.attempts));
    EXPECT_EQ(sim.Log().front().fault, c.fault);
    if (c.write)
        EXPECT_EQ(sim.Get(900), c.stored);
    else
        EXPECT_EQ(words[0], c.result ? 321 : 0);
}

// Silence, BadCrc and SplitAnswer give no checked answer, so both attempts run and LastResult is
// false. Exception and OtherSlave are checked answers that are no result, so one attempt runs.
// WrongEcho stores 7 but fails on the echo, and NotStored succeeds while register 900 stays 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, SimFaults,
    testing::Values(FaultCase{"Silence", SimFault::Silence, false, false, false, 2, 0},
                    FaultCase{"BadCrc", SimFault::BadCrc, false, false, false, 2, 0},
                    FaultCase{"Exception", SimFault::Exception, false, false, true, 1, 0},
                    FaultCase{"OtherSlave", SimFault::OtherSlave, false, false, true, 1, 0},
                    FaultCase{"SplitAnswer", SimFault::SplitAnswer, false, false, false, 2, 0},
                    FaultCase{"WrongEcho", SimFault::WrongEcho, true, false, true, 1, 7},
                    FaultCase{"NotStored", SimFault::NotStored, true, true, true, 1, 0},
                    FaultCase{"WriteException", SimFault::Exception, true, false, true, 1, 0},
                    FaultCase{"NoFault", SimFault::None, true, true, true, 1, 7}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The answer leaves the terminal only after the rule's delay.
TEST(SimFaultRules, LateAnswerComesAfterItsDelay)
{
    KvoSimulator sim;
    SimFaultRule rule{3, 898, SimFault::LateAnswer};
    // A 300 ms delay against a 2000 ms total read timeout: the read must wait for the answer, and
    // the test allows at least 250 ms.
    rule.delay = std::chrono::milliseconds(300);
    sim.AddFault(rule);
    SimPty pty(sim);
    TermiosSerialPort port;
    ASSERT_TRUE(port.Open(pty.Path()));
    SerialConfig config;
    config.readTotalConstant = 2000;
    ASSERT_TRUE(port.Configure(config));
    // Hand-built read of one register, with 0x0381 on the wire for register 898, as in the
    // master's own frames; the CRC fills the last two bytes.
    std::uint8_t request[8] = {0x01, 0x03, 0x03, 0x81, 0x00, 0x01};
    const std::uint16_t crc = TMdb::CalcCrc16(request, 6);
    request[6] = std::uint8_t(crc & 0xFF);
    request[7] = std::uint8_t(crc >> 8);
    std::size_t n = 0;
    ASSERT_TRUE(port.Write(request, sizeof request, n));
    const auto start = std::chrono::steady_clock::now();
    // Seven bytes: address, function, byte count, two data bytes and the CRC.
    std::uint8_t answer[7] = {};
    ASSERT_TRUE(port.Read(answer, sizeof answer, n));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(n, sizeof answer);
    EXPECT_EQ(TMdb::CalcCrc16(answer, n), 0);
    EXPECT_EQ(sim.Log().front().fault, SimFault::LateAnswer);
}

// Rules as kvo-sim takes them on its command line.
TEST(SimFaultRules, CommandLineRules)
{
    const struct {
        const char* text;
        SimFaultRule rule;  // when `error` is empty
        const char* error;
    } cases[] = {
        {"3,801,silence", {3, 801, SimFault::Silence, 4, -1}, ""},
        {"6,900,notstored,2", {6, 900, SimFault::NotStored, 4, 2}, ""},
        {"3,1321,split,1", {3, 1321, SimFault::SplitAnswer, 4, 1}, ""},
        {"3,898,late=2500", {3, 898, SimFault::LateAnswer, 4, -1, std::chrono::milliseconds(2500)}, ""},
        {"3,801", {}, "a fault rule is FUNCTION,REGISTER,KIND[,COUNT]: 3,801"},
        {"3,801,silence,1,2", {},
         "a fault rule is FUNCTION,REGISTER,KIND[,COUNT]: 3,801,silence,1,2"},
        {"4,801,silence", {}, "the function must be 3 or 6: 4"},
        {"3,0,silence", {}, "the register must be 1 to 2000: 0"},
        {"3,80x,silence", {}, "the register must be 1 to 2000: 80x"},
        {"3,801,noise", {}, "unknown fault kind: noise"},
        {"3,801,late=MS", {}, "a late answer takes 1 to 600000 ms: late=MS"},
        {"3,801,late=0", {}, "a late answer takes 1 to 600000 ms: late=0"},
        {"3,801,silence,0", {}, "the count must be 1 to 1000000: 0"},
    };
    for (const auto& c : cases) {
        // The rule starts with non-None values, so a failed parse can be seen to leave it
        // untouched. Without a COUNT, times is expected to be -1, and late=N sets the delay to N
        // ms.
        SimFaultRule rule{6, 1, SimFault::None};
        std::string error;
        const bool parsed = ParseFaultRule(c.text, rule, error);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(parsed, *c.error == '\0') << c.text;
        if (parsed) {
            EXPECT_EQ(rule.function, c.rule.function) << c.text;
            EXPECT_EQ(rule.reg, c.rule.reg) << c.text;
            EXPECT_EQ(rule.fault, c.rule.fault) << c.text;
            EXPECT_EQ(rule.times, c.rule.times) << c.text;
            EXPECT_EQ(rule.delay, c.rule.delay) << c.text;
        } else {
            EXPECT_EQ(rule.fault, SimFault::None) << c.text;  // left as it was
        }
    }
}

TEST(SimFaults, RuleWithACountHitsOnlyThatManyRequests)
{
    KvoSimulator sim;
    // Silence for one request at 801: the first attempt gets no answer and the second is answered,
    // so RepDone is 2 and the read succeeds.
    sim.AddFault({3, 801, SimFault::Silence, 4, 1});
    FakeSleeper sleeper;
    TMdb mdb(std::make_unique<SimSerialPort>(sim), sleeper);
    mdb.SetComString("COM1");
    mdb.Open();
    std::uint16_t words[120] = {};
    EXPECT_TRUE(mdb.ReadHoldingRegisters(1, 801, 120, words));
    EXPECT_EQ(mdb.RepDone(), 2);
    // Index 97 is register 801 + 97 = 898.
    EXPECT_EQ(words[97], 1); // serial number 898
    EXPECT_EQ(words[98], 2026);
}

TEST(SimBank, WritesTakeTheControllersEffects)
{
    KvoSimulator sim;
    FakeSleeper sleeper;
    TMdb mdb(std::make_unique<SimSerialPort>(sim), sleeper);
    mdb.SetComString("COM1");
    mdb.Open();

    // Clock setting: 1307-1309, then 0x0200 to 1310 copies them into the clock.
    for (auto [reg, value] : {std::pair{1307, 0x1226}, {1308, 0x0006}, {1309, 0x0905}, {1310, 0x0200}})
        ASSERT_TRUE(mdb.WriteSingleRegister(1, std::uint16_t(reg), std::uint16_t(value)));
    // Writing 0x0200 to 1310 copied the values from 1307 to 1309 into registers 1300 to 1302, read
    // back here.
    std::uint16_t clock[3] = {};
    ASSERT_TRUE(mdb.ReadHoldingRegisters(1, 1300, 3, clock));
    EXPECT_EQ(clock[0], 0x1226);
    EXPECT_EQ(clock[1], 0x0006);
    EXPECT_EQ(clock[2], 0x0905);

    // Port 2 writes show in the registers read back.
    ASSERT_TRUE(mdb.WriteSingleRegister(1, 891, 6));
    ASSERT_TRUE(mdb.WriteSingleRegister(1, 892, 2));
    ASSERT_TRUE(mdb.WriteSingleRegister(1, 1274, 17));
    std::uint16_t word = 0;
    // Writes to 891, 892 and 1274 read back at 1285, 1286 and 1294.
    for (auto [reg, value] : {std::pair{1285, 6}, {1286, 2}, {1294, 17}}) {
        ASSERT_TRUE(mdb.ReadHoldingRegisters(1, std::uint16_t(reg), 1, std::span(&word, 1)));
        EXPECT_EQ(word, value) << reg;
    }

    ASSERT_TRUE(mdb.WriteSingleRegister(1, 900, 1));
    // Writing 1 to register 900 counts one commit in the simulator.
    EXPECT_EQ(sim.Commits(), 1);

    // Registers outside the map, or not writable, answer with an exception.
    EXPECT_FALSE(mdb.WriteSingleRegister(1, 898, 5)); // serial number is read-only
    // Register 1300 can be read but not written.
    EXPECT_FALSE(mdb.WriteSingleRegister(1, 1300, 5));
    std::uint16_t block[125] = {};
    EXPECT_FALSE(mdb.ReadHoldingRegisters(1, 1900, 125, block)); // past 2000
    EXPECT_FALSE(mdb.ReadHoldingRegisters(1, 1273, 2, block));   // 1273 is not there
    // 1946 + 55 - 1 = 2000, the last register, whereas 1900 + 125 - 1 = 2024 runs past it.
    EXPECT_TRUE(mdb.ReadHoldingRegisters(1, 1946, 55, block));   // the last events
    // The last request succeeded with code 0; the one before it, at 1273, got exception code 2.
    EXPECT_EQ(sim.Log().back().exceptionCode, 0);
    EXPECT_EQ(sim.Log()[sim.Log().size() - 2].exceptionCode, 2);
    EXPECT_EQ(sim.Get(898), 1);

    // Another address is not answered.
    EXPECT_FALSE(mdb.WriteSingleRegister(2, 900, 1));
    // The simulator logs the request to address 2 but does not answer it.
    EXPECT_FALSE(sim.Log().back().answered);
}

} // namespace
