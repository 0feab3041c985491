// The master against an independent slave (libmodbus), and the simulator read by an
// independent master (mbpoll), each on a pseudo-terminal.

#include "device/MdbComp.h"
#include "platform/SerialTermiosPort.h"
#include "tests/sim/KvoSimulator.h"
#include "tests/sim/SimPty.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PtyResponder.h"

#include <gtest/gtest.h>
#include <modbus.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

// A libmodbus RTU slave (address 1, holding registers 1 to 1000) on the far end of a pty.
class ModbusSlave {
public:
    ModbusSlave()
    {
        if (pty_.Path().empty())
            return;
        ctx_ = modbus_new_rtu(pty_.Path().c_str(), 115200, 'N', 8, 1);
        modbus_set_slave(ctx_, 1);
        modbus_set_socket(ctx_, pty_.Fd());
        map_ = modbus_mapping_new_start_address(0, 0, 0, 0, 0, 1000, 0, 0);
        for (int i = 0; i < 1000; ++i)
            map_->tab_registers[i] = std::uint16_t(i * 37 + 5);
        pty_.Start([this](int) {
            std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
            const int rc = modbus_receive(ctx_, query);
            if (rc > 0)
                modbus_reply(ctx_, query, rc, map_);
        });
    }
    ~ModbusSlave()
    {
        pty_.Stop();
        if (map_)
            modbus_mapping_free(map_);
        if (ctx_)
            modbus_free(ctx_); // the pty is the responder's to close
    }
    const std::string& Path() const { return pty_.Path(); }
    std::uint16_t Register(int reg) const { return map_->tab_registers[reg - 1]; }

private:
    PtyResponder pty_;
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* map_ = nullptr;
};

struct PtyMaster {
    TMdb mdb{std::make_unique<TermiosSerialPort>(), DefaultSleeper()};
    explicit PtyMaster(const std::string& path)
    {
        mdb.SetComString(path);
        mdb.SetBaudRate(TBaudRate::br115200);
        mdb.SetParity(TParity::prNone);
        mdb.SetResponseTime(50);
        mdb.Open();
    }
};

TEST(MdbPeer, ReadsAndWritesALibmodbusSlave)
{
    ModbusSlave slave;
    ASSERT_FALSE(slave.Path().empty());
    PtyMaster m(slave.Path());
    ASSERT_TRUE(m.mdb.Active());

    struct Read { std::uint16_t start; std::uint16_t count; };
    for (const Read r : {Read{1, 1}, Read{801, 120}, Read{801, 125}, Read{876, 125}}) {
        std::uint16_t words[125] = {};
        ASSERT_TRUE(m.mdb.ReadHoldingRegisters(1, r.start, r.count, words)) << r.start << "+" << r.count;
        EXPECT_EQ(m.mdb.RepDone(), 1);
        for (int i = 0; i < r.count; ++i)
            ASSERT_EQ(words[i], slave.Register(r.start + i)) << r.start + i;
    }

    EXPECT_TRUE(m.mdb.WriteSingleRegister(1, 900, 0xA55A));
    EXPECT_EQ(slave.Register(900), 0xA55A);
}

TEST(MdbPeer, ExceptionAnswerAndSilentSlave)
{
    ModbusSlave slave;
    PtyMaster m(slave.Path());
    ASSERT_TRUE(m.mdb.Active());
    m.mdb.SetRepeatCount(2);
    std::uint16_t words[10] = {};
    bool received = false;
    m.mdb.OnReceive = [&](TMdb&, bool ok) { received = ok; };

    // Past the slave's last register: an exception answer, taken at the first attempt.
    EXPECT_FALSE(m.mdb.ReadHoldingRegisters(1, 995, 10, words));
    EXPECT_TRUE(m.mdb.LastResult());
    EXPECT_TRUE(received);
    EXPECT_EQ(m.mdb.RepDone(), 1);
    EXPECT_EQ(words[0], 0);

    // Another address: the slave stays silent through every attempt.
    EXPECT_FALSE(m.mdb.ReadHoldingRegisters(2, 1, 1, words));
    EXPECT_FALSE(m.mdb.LastResult());
    EXPECT_FALSE(received);
    EXPECT_EQ(m.mdb.RepDone(), 2);

    // And the link still works afterwards.
    EXPECT_TRUE(m.mdb.ReadHoldingRegisters(1, 10, 1, words));
    EXPECT_EQ(words[0], slave.Register(10));
}

// Runs mbpoll once against path and returns the registers it printed.
std::map<int, int> Mbpoll(const std::string& path, int first, int count)
{
    const std::string command = "mbpoll -m rtu -b 19200 -P none -a 1 -t 4 -1 -o 2 -r " +
                                std::to_string(first) + " -c " + std::to_string(count) + " " +
                                path + " 2>&1";
    std::map<int, int> values;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return values;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        int reg = 0, value = 0;
        if (std::sscanf(line, "[%d]: %d", &reg, &value) == 2)
            values[reg] = value;
    }
    ::pclose(out);
    return values;
}

TEST(MdbPeer, MbpollReadsTheSimulator)
{
    KvoSimulator sim;
    for (int i = 0; i < 120; ++i)
        sim.Set(std::uint16_t(801 + i), std::uint16_t(i * 100 + 1));
    SimPty pty(sim);
    const std::map<int, int> values = Mbpoll(pty.Path(), 801, 120);
    ASSERT_EQ(values.size(), 120u);
    for (const auto& [reg, value] : values)
        EXPECT_EQ(value, sim.Get(std::uint16_t(reg))) << reg;
}

// With a fault rule from its command line: a late answer still in mbpoll's time.
TEST(MdbPeer, KvoSimProgramServesMbpoll)
{
    ChildProcess sim(KVO_SIM_PROGRAM, {"-f", "3,898,late=50"});
    const std::string device = sim.Line().value_or("");
    const bool started = !device.empty();
    const std::map<int, int> values = started ? Mbpoll(device, 898, 2) : std::map<int, int>{};
    const int status = sim.End(SIGTERM);
    const std::optional<std::string> logged = sim.Line();  // written out at the latest on its end

    ASSERT_TRUE(started);
    EXPECT_EQ(values, (std::map<int, int>{{898, 1}, {899, 2026}}));
    EXPECT_EQ(logged.value_or("(no line)"), "slave 1 read 2 from 898 [late]");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
