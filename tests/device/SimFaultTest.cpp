// The controller simulator's fault rules, each met by the master on a pseudo-terminal; and its
// register bank and write effects through the in-process port.

#include "device/MdbComp.h"
#include "platform/SerialTermiosPort.h"
#include "tests/sim/KvoSimulator.h"
#include "tests/sim/SimPty.h"
#include "tests/sim/SimSerialPort.h"

#include <gtest/gtest.h>

namespace {

class NoSleep final : public Sleeper {
public:
    void Sleep(std::chrono::milliseconds) override {}
};

TEST(SimFaults, EachRuleAsTheMasterSeesIt)
{
    struct Case {
        const char* what;
        SimFault fault;
        bool write;
        bool result;
        bool lastResult;
        int attempts;
        std::uint16_t stored; // register 900 afterwards, for writes
    };
    const Case cases[] = {
        {"silence", SimFault::Silence, false, false, false, 2, 0},
        {"bad crc", SimFault::BadCrc, false, false, false, 2, 0},
        {"exception", SimFault::Exception, false, false, true, 1, 0},
        {"other slave", SimFault::OtherSlave, false, false, true, 1, 0},
        {"split answer", SimFault::SplitAnswer, false, false, false, 2, 0},
        {"wrong echo", SimFault::WrongEcho, true, false, true, 1, 7},
        {"not stored", SimFault::NotStored, true, true, true, 1, 0},
        {"write exception", SimFault::Exception, true, false, true, 1, 0},
        {"no fault", SimFault::None, true, true, true, 1, 7},
    };
    for (const Case& c : cases) {
        KvoSimulator sim;
        sim.Set(898, 321);
        sim.AddFault({std::uint8_t(c.write ? 6 : 3), std::uint16_t(c.write ? 900 : 898), c.fault});
        SimPty pty(sim);
        TMdb mdb(std::make_unique<TermiosSerialPort>(), DefaultSleeper());
        mdb.SetComString(pty.Path());
        mdb.SetBaudRate(TBaudRate::br115200);
        mdb.SetResponseTime(20);
        mdb.SetRepeatCount(2);
        mdb.Open();
        ASSERT_TRUE(mdb.Active()) << c.what;

        std::uint16_t words[2] = {0, 0};
        const bool result = c.write ? mdb.WriteSingleRegister(1, 900, 7)
                                    : mdb.ReadHoldingRegisters(1, 898, 1, std::span(words, 1));
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(mdb.LastResult(), c.lastResult) << c.what;
        EXPECT_EQ(mdb.RepDone(), c.attempts) << c.what;
        EXPECT_EQ(sim.Log().size(), std::size_t(c.attempts)) << c.what;
        EXPECT_EQ(sim.Log().front().fault, c.fault) << c.what;
        if (c.write)
            EXPECT_EQ(sim.Get(900), c.stored) << c.what;
        else
            EXPECT_EQ(words[0], c.result ? 321 : 0) << c.what;
    }
}

TEST(SimFaults, RuleWithACountHitsOnlyThatManyRequests)
{
    KvoSimulator sim;
    sim.AddFault({3, 801, SimFault::Silence, 4, 1});
    NoSleep sleeper;
    TMdb mdb(std::make_unique<SimSerialPort>(sim), sleeper);
    mdb.SetComString("COM1");
    mdb.Open();
    std::uint16_t words[120] = {};
    EXPECT_TRUE(mdb.ReadHoldingRegisters(1, 801, 120, words));
    EXPECT_EQ(mdb.RepDone(), 2);
    EXPECT_EQ(words[97], 1); // serial number 898
    EXPECT_EQ(words[98], 2026);
}

TEST(SimBank, WritesTakeTheControllersEffects)
{
    KvoSimulator sim;
    NoSleep sleeper;
    TMdb mdb(std::make_unique<SimSerialPort>(sim), sleeper);
    mdb.SetComString("COM1");
    mdb.Open();

    // Clock setting: 1307-1309, then 0x0200 to 1310 copies them into the clock.
    for (auto [reg, value] : {std::pair{1307, 0x1226}, {1308, 0x0006}, {1309, 0x0905}, {1310, 0x0200}})
        ASSERT_TRUE(mdb.WriteSingleRegister(1, std::uint16_t(reg), std::uint16_t(value)));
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
    for (auto [reg, value] : {std::pair{1285, 6}, {1286, 2}, {1294, 17}}) {
        ASSERT_TRUE(mdb.ReadHoldingRegisters(1, std::uint16_t(reg), 1, std::span(&word, 1)));
        EXPECT_EQ(word, value) << reg;
    }

    ASSERT_TRUE(mdb.WriteSingleRegister(1, 900, 1));
    EXPECT_EQ(sim.Commits(), 1);

    // Registers outside the map, or not writable, answer with an exception.
    EXPECT_FALSE(mdb.WriteSingleRegister(1, 898, 5)); // serial number is read-only
    EXPECT_FALSE(mdb.WriteSingleRegister(1, 1300, 5));
    std::uint16_t block[125] = {};
    EXPECT_FALSE(mdb.ReadHoldingRegisters(1, 1900, 125, block)); // past 2000
    EXPECT_FALSE(mdb.ReadHoldingRegisters(1, 1273, 2, block));   // 1273 is not there
    EXPECT_TRUE(mdb.ReadHoldingRegisters(1, 1946, 55, block));   // the last events
    EXPECT_EQ(sim.Log().back().exceptionCode, 0);
    EXPECT_EQ(sim.Log()[sim.Log().size() - 2].exceptionCode, 2);
    EXPECT_EQ(sim.Get(898), 1);

    // Another address is not answered.
    EXPECT_FALSE(mdb.WriteSingleRegister(2, 900, 1));
    EXPECT_FALSE(sim.Log().back().answered);
}

} // namespace
