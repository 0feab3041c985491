#include <gtest/gtest.h>

#include "tests/sim/KvoSimulator.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// kvo-sim with its standard streams on pipes; killed if still running at the end.
class SimProcess {
public:
    explicit SimProcess(std::vector<std::string> args)
    {
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        args.insert(args.begin(), KVO_SIM_PROGRAM);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The ending signals act even where the test runner ignores them.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    ~SimProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_, err_})
            if (fd >= 0)
                ::close(fd);
    }

    bool Started() const { return pid_ > 0; }

    void Send(const std::string& text) { ASSERT_EQ(::write(in_, text.data(), text.size()), ssize_t(text.size())); }

    // The next line of standard output without its newline; nothing when none comes in time.
    std::optional<std::string> Line(std::chrono::milliseconds timeout = 3s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto end = lines_.find('\n'); end != std::string::npos) {
                std::string line = lines_.substr(0, end);
                lines_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                return std::nullopt;
            char buffer[256];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0)
                return std::nullopt;
            lines_.append(buffer, std::size_t(n));
        }
    }

    // The next output line that is `wanted`, skipping others.
    bool AwaitLine(const std::string& wanted)
    {
        while (const auto line = Line())
            if (*line == wanted)
                return true;
        return false;
    }

    // Sends `signal` (none: waits for an end of its own); the exit status as waitpid gives it.
    int End(int signal = 0)
    {
        if (signal)
            ::kill(pid_, signal);
        int status = -1;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    // Standard error, after End.
    std::string Errors()
    {
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = ::read(err_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, std::size_t(n));
        return text;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string lines_;
};

// Registers first..first+count-1 read from the controller at `device` by a raw Modbus request.
std::vector<std::uint16_t> ReadRegisters(const std::string& device, std::uint16_t first, std::uint8_t count)
{
    std::vector<std::uint16_t> values;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return values;
    const std::uint16_t address = first - 1;
    std::vector<std::uint8_t> frame{1, 3, std::uint8_t(address >> 8), std::uint8_t(address), 0, count};
    const std::uint16_t crc = SimCrc16(frame);
    frame.push_back(std::uint8_t(crc));
    frame.push_back(std::uint8_t(crc >> 8));
    std::vector<std::uint8_t> answer;
    if (::write(fd, frame.data(), frame.size()) == ssize_t(frame.size())) {
        const std::size_t size = 5 + 2 * std::size_t(count);
        pollfd p{fd, POLLIN, 0};
        while (answer.size() < size && ::poll(&p, 1, 3000) > 0) {
            std::uint8_t buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            answer.insert(answer.end(), buffer, buffer + n);
        }
        if (answer.size() == size && SimCrc16(answer) == 0)
            for (std::size_t i = 0; i < count; ++i)
                values.push_back(std::uint16_t(answer[3 + 2 * i] << 8 | answer[4 + 2 * i]));
    }
    ::close(fd);
    return values;
}

std::string LinkTarget(const fs::path& link)
{
    std::error_code ec;
    return fs::read_symlink(link, ec).string();
}

TEST(KvoSimProgram, LinkNamesTheTerminalUntilItEnds)
{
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
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
        EXPECT_NE(sim.Errors().find("not a symbolic link"), std::string::npos);
    }
    EXPECT_EQ(FileBytes(file), "keep me\n");
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(KvoSimProgram, AppliesEveryLineSentAtOnce)
{
    SimProcess sim({});
    const std::optional<std::string> pty = sim.Line();
    ASSERT_TRUE(pty);

    // Five complete lines and the start of a sixth in one write.
    sim.Send("1311 1\n1312 0x2\n1313 3\n1314 4\n1315 5\n1316 6");
    for (const char* applied : {"1311 := 1", "1312 := 2", "1313 := 3", "1314 := 4", "1315 := 5"})
        EXPECT_EQ(sim.Line().value_or("(no line)"), applied);
    EXPECT_EQ(ReadRegisters(*pty, 1311, 6), (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 0}));

    sim.Send("\n");
    EXPECT_TRUE(sim.AwaitLine("1316 := 6"));
    EXPECT_EQ(ReadRegisters(*pty, 1316, 1), (std::vector<std::uint16_t>{6}));
}

} // namespace
