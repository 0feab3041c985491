/*
 * Runs kvo-sim as a child process on piped standard streams and checks it from outside, with
 * libmodbus reading registers as an independent master through the printed terminal path or the
 * link. The tests cover the link's life across stop signals and across two runs on one link. They
 * also cover registers set by -s and by standard input, and the exit statuses.
 */
#include <gtest/gtest.h>

#include <modbus.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// kvo-sim with its standard streams on pipes.
class SimProcess : public ChildProcess {
public:
    explicit SimProcess(std::vector<std::string> args) : ChildProcess(KVO_SIM_PROGRAM, std::move(args)) {}
};

// Registers first..first+count-1 of the controller at `device`, read by an independent master.
std::vector<std::uint16_t> ReadRegisters(const std::string& device, int first, int count)
{
    // libmodbus numbers registers from 0, hence first - 1; any failure yields an empty vector, so
    // EXPECT_EQ shows a mismatch. Slave 1 is kvo-sim's default address.
    std::vector<std::uint16_t> values(static_cast<std::size_t>(count));
    modbus_t* ctx = modbus_new_rtu(device.c_str(), 19200, 'N', 8, 1);
    if (ctx == nullptr)
        return {};
    modbus_set_slave(ctx, 1);
    const bool read = modbus_connect(ctx) == 0 && modbus_read_registers(ctx, first - 1, count, values.data()) == count;
    modbus_close(ctx);
    modbus_free(ctx);
    return read ? values : std::vector<std::uint16_t>{};
}

std::string LinkTarget(const fs::path& link)
{
    // The error_code overload returns an empty path when the link is missing, so the comparison
    // fails instead of throwing.
    std::error_code ec;
    return fs::read_symlink(link, ec).string();
}

TEST(KvoSimProgram, LinkNamesTheTerminalUntilItEnds)
{
    // Each stop signal must end the run with status 0 and the link gone; the SIGHUP pass first
    // plants a dangling link that the program has to replace.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const TempDir temp;
        const fs::path link = temp / "kvo-sim";
        if (signal == SIGHUP) // a link that an earlier run could not remove
            fs::create_symlink("/dev/pts/no-such-terminal", link);
        SimProcess sim({"--link", link.string()});
        ASSERT_TRUE(sim.Started());
        const std::optional<std::string> pty = sim.Line();
        ASSERT_TRUE(pty);
        EXPECT_EQ(LinkTarget(link), *pty);
        // Reading through the link path shows that it reaches the simulator's terminal.
        EXPECT_EQ(ReadRegisters(link.string(), 898, 2), (std::vector<std::uint16_t>{1, 2026}));

        const int status = sim.End(signal);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_FALSE(fs::is_symlink(link));
    }
}

// Of two runs on one link, the later owns it: the earlier one's end leaves it.
TEST(KvoSimProgram, LinkOfALaterRunStays)
{
    const TempDir temp;
    const fs::path link = temp / "kvo-sim";
    SimProcess first({"-l", link.string()});
    ASSERT_TRUE(first.Line());
    SimProcess second({"-l", link.string()});
    const std::optional<std::string> pty = second.Line();
    ASSERT_TRUE(pty);

    // The second run replaced the first run's link, so the first run's destructor finds another
    // target and leaves the link in place.
    first.End(SIGTERM);
    EXPECT_EQ(LinkTarget(link), *pty);
    second.End(SIGTERM);
    EXPECT_FALSE(fs::is_symlink(link));
}

TEST(KvoSimProgram, LeavesAnythingButALinkAlone)
{
    const TempDir temp;
    const fs::path file = temp / "file";
    std::ofstream(file) << "keep me\n";
    const fs::path folder = temp / "folder";
    fs::create_directory(folder);
    for (const fs::path& path : {file, folder}) {
        SCOPED_TRACE(path.string());
        SimProcess sim({"--link", path.string()});
        ASSERT_TRUE(sim.Started());
        const int status = sim.End();
        // Each run must fail before serving, with the refusal on stderr, and leave the file's
        // content and the folder as they were.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
        EXPECT_NE(sim.Errors().find("not a symbolic link"), std::string::npos);
    }
    EXPECT_EQ(FileBytes(file), "keep me\n");
    EXPECT_TRUE(fs::is_directory(folder));
}

// Registers given on the command line hold from the first request; a bad one stops it.
TEST(KvoSimProgram, SetsRegistersGivenOnTheCommandLine)
{
    SimProcess sim({"-s", "1294=7", "-s", "1285=0x6"});
    const std::optional<std::string> pty = sim.Line();
    ASSERT_TRUE(pty);
    EXPECT_EQ(ReadRegisters(*pty, 1294, 1), (std::vector<std::uint16_t>{7}));
    EXPECT_EQ(ReadRegisters(*pty, 1285, 1), (std::vector<std::uint16_t>{6}));

    // Refused in turn: a missing '=', a register expected to be outside the bank, a value above
    // 0xFFFF, and a register that is not a number; each must exit with status 2.
    for (const char* bad : {"1294", "1273=1", "1294=65536", "x=1"}) {
        SCOPED_TRACE(bad);
        SimProcess refused({"-s", bad});
        ASSERT_TRUE(refused.Started());
        const int status = refused.End();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_NE(refused.Errors().find("REGISTER=VALUE"), std::string::npos);
    }
}

TEST(KvoSimProgram, AppliesEveryLineSentAtOnce)
{
    SimProcess sim({});
    const std::optional<std::string> pty = sim.Line();
    ASSERT_TRUE(pty);

    // Five complete lines and the start of a sixth in one write.
    ASSERT_TRUE(sim.Send("1311 1\n1312 0x2\n1313 3\n1314 4\n1315 5\n1316 6"));
    for (const char* applied : {"1311 := 1", "1312 := 2", "1313 := 3", "1314 := 4", "1315 := 5"})
        EXPECT_EQ(sim.Line().value_or("(no line)"), applied);
    // 1316 is still 0 because its line had no newline yet, so it waits in the reader's pending
    // text.
    EXPECT_EQ(ReadRegisters(*pty, 1311, 6), (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 0}));

    // The lone newline completes the sixth line, which is then applied.
    ASSERT_TRUE(sim.Send("\n"));
    EXPECT_TRUE(sim.AwaitLine("1316 := 6"));
    EXPECT_EQ(ReadRegisters(*pty, 1316, 1), (std::vector<std::uint16_t>{6}));
}

} // namespace
