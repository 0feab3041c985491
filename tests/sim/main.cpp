// kvo-sim: the KVO controller on a pseudo-terminal, so the program can be tried without one.
// Prints the terminal's path, then one line per request, until interrupted; fault rules from
// the command line make chosen requests go wrong.

#include "tests/sim/KvoSimulator.h"
#include "tests/sim/SimFaultRules.h"
#include "tests/sim/SimPty.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Printed for a help request (stdout, exit 0) and for an argument error (stderr, exit 2); the
// fault kinds come from FaultKindsHelp, so they match what ParseFaultRule accepts.
void Usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: kvo-sim [-a ADDRESS] [-l PATH] [-s REGISTER=VALUE]...\n"
                 "               [-f FUNCTION,REGISTER,KIND[,COUNT]]...\n"
                 "The KVO controller on a pseudo-terminal: prints the terminal's path, then one\n"
                 "line per request, until interrupted.\n"
                 "  -a ADDRESS   the slave address, 1 to 247 (default 1)\n"
                 "  -l, --link PATH\n"
                 "               a symbolic link PATH to the terminal, so its name stays the same\n"
                 "               from run to run; removed at the end. An existing link there is\n"
                 "               replaced, anything else is left alone and kvo-sim stops\n"
                 "  -s REGISTER=VALUE\n"
                 "               the controller holds VALUE in REGISTER from the start, e.g. port 2's\n"
                 "               address: -s 1294=7\n"
                 "  -f RULE      requests of FUNCTION (3 read, 6 write) from REGISTER go wrong,\n"
                 "               COUNT times (default: every time); KIND is one of\n"
                 "%s"
                 "  -h, --help   this text\n"
                 "A line \"REGISTER VALUE\" on standard input sets a register (VALUE decimal or\n"
                 "0x hexadecimal), so the program can watch the state change: \"1311 0x0005\".\n",
                 FaultKindsHelp().c_str());
}

// Event register: three events, newest first, for the program to show.
void SeedEvents(KvoSimulator& simulator)
{
    // Each record spans 17 registers, and those not listed are zero; record i starts at 1321 + 17
    // * i, so the third fills 1355 to 1371.
    const std::uint16_t records[][17] = {
        {0x1226, 0x0805, 0x3015, 0x0044, 0, 0, 0, 0x0003},  // causes 3 and 7; Q1 closed
        {0x1226, 0x0805, 0x2915, 0x0001, 0, 0, 0, 0x0002},  // cause 1
        {0x1126, 0x1430, 0x0002, 0x0002, 0, 0, 0, 0x0C02},  // cause 2
    };
    for (std::size_t i = 0; i < std::size(records); ++i)
        simulator.SetBlock(static_cast<std::uint16_t>(1321 + 17 * i), records[i]);
}

void ReportBadLine()
{
    std::printf("kvo-sim: expected \"REGISTER VALUE\" with a register of the controller\n");
    std::fflush(stdout);
}

// "REGISTER VALUE" (VALUE decimal or 0x hexadecimal) with a register of the controller.
bool ParseRegisterLine(const std::string& line, std::uint16_t& reg, std::uint16_t& value)
{
    unsigned r = 0;
    int v = 0;
    // r is checked against 0xFFFF before the narrowing cast, so 65537 is refused rather than
    // wrapping to 1; sscanf ignores any text after the two numbers.
    if (std::sscanf(line.c_str(), "%u %i", &r, &v) != 2 || r > 0xFFFF ||
        !KvoSimulator::InBank(static_cast<std::uint16_t>(r)) || v < 0 || v > 0xFFFF)
        return false;
    reg = static_cast<std::uint16_t>(r);
    value = static_cast<std::uint16_t>(v);
    return true;
}

// Applies one line "REGISTER VALUE" of standard input.
void ApplyRegisterLine(KvoSimulator& simulator, const std::string& line)
{
    std::uint16_t reg = 0, value = 0;
    if (!ParseRegisterLine(line, reg, value)) {
        ReportBadLine();
        return;
    }
    simulator.Set(reg, value);
    // The echo "REGISTER := VALUE" is the line the tests wait for after each applied line.
    std::printf("%u := %u\n", unsigned(reg), unsigned(value));
    std::fflush(stdout);
}

// Sets registers from the lines of standard input as each line is complete, until the input
// ends or Stop. A last line without its newline applies at the end of the input.
void ReadRegisterLines(std::stop_token stop, KvoSimulator& simulator)
{
    constexpr std::size_t MaxLine = 256;
    std::string pending;
    bool overlong = false; // dropping the rest of a line too long to be one
    auto finish = [&](const std::string& line) {
        if (overlong)
            overlong = false;
        else
            ApplyRegisterLine(simulator, line);
    };
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (!stop.stop_requested()) {
        // The 200 ms timeout bounds how long a stop request waits to be noticed, since a blocked
        // read would never see it.
        if (::poll(&input, 1, 200) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A read of 0 bytes is end of input: the unfinished line is applied and this thread ends,
        // while the terminal keeps being served.
        if (n <= 0) {
            if (!pending.empty())
                finish(pending);
            return;
        }
        pending.append(buffer, std::size_t(n));
        std::size_t begin = 0;
        for (std::size_t end; (end = pending.find('\n', begin)) != std::string::npos; begin = end + 1)
            finish(pending.substr(begin, end - begin));
        pending.erase(0, begin);
        // A tail over 256 bytes with no newline is reported once and dropped, and the text up to
        // the next newline is discarded too; e.g. 300 bytes followed by "\n1311 1\n" applies only
        // 1311.
        if (pending.size() > MaxLine) {
            if (!overlong)
                ReportBadLine();
            overlong = true;
            pending.clear();
        }
    }
}

// A symbolic link to the terminal, removed on destruction if it still points there.
class TerminalLink {
public:
    // Throws std::runtime_error when `link` is something other than a symbolic link, or
    // cannot be made.
    TerminalLink(std::string link, std::string target)
        : link_(std::move(link)), target_(std::move(target))
    {
        // On EEXIST an old symbolic link is removed and symlink is tried again, with at most four
        // calls in all; anything other than a link in the way stops it and is left untouched.
        for (int attempt = 0; ::symlink(target_.c_str(), link_.c_str()) != 0; ++attempt) {
            struct stat st {};
            if (errno != EEXIST || attempt == 3)
                throw std::runtime_error(link_ + ": " + std::strerror(errno));
            if (::lstat(link_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
                throw std::runtime_error(link_ + " exists and is not a symbolic link; " +
                                         "it is left as it is");
            // ENOENT is accepted because the link can vanish between lstat and unlink; the next
            // symlink call then succeeds.
            if (::unlink(link_.c_str()) != 0 && errno != ENOENT) // a link left by an earlier run
                throw std::runtime_error(link_ + ": " + std::strerror(errno));
        }
    }
    ~TerminalLink()
    {
        // readlink adds no terminator, so n gives the length; the link is removed only while it
        // still names this terminal, so a link a later run put there stays.
        char points[PATH_MAX];
        const ssize_t n = ::readlink(link_.c_str(), points, sizeof points);
        if (n >= 0 && std::string(points, std::size_t(n)) == target_)
            ::unlink(link_.c_str());
    }
    TerminalLink(const TerminalLink&) = delete;
    TerminalLink& operator=(const TerminalLink&) = delete;

private:
    std::string link_;
    std::string target_;
};

} // namespace

int main(int argc, char** argv)
{
    unsigned slave = 1;
    std::vector<SimFaultRule> rules;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> registers;
    std::optional<std::string> link;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            Usage(stdout);
            return 0;
        }
        // A -l with no following argument, or an empty one, falls through to the usage error.
        if ((std::strcmp(arg, "-l") == 0 || std::strcmp(arg, "--link") == 0) && i + 1 < argc &&
            argv[i + 1][0] != '\0') {
            link = argv[++i];
        } else if (std::strcmp(arg, "-a") == 0 && i + 1 < argc) {
            const char* text = argv[++i];
            const auto [end, ec] = std::from_chars(text, text + std::strlen(text), slave);
            // *end must be the terminator, so "5x" is refused; an out-of-range number sets ec.
            if (ec != std::errc() || *end != '\0' || slave < 1 || slave > 247) {
                std::fprintf(stderr, "kvo-sim: the address must be 1 to 247\n");
                return 2;
            }
        } else if (std::strcmp(arg, "-s") == 0 && i + 1 < argc) {
            std::string line = argv[++i];
            // Once '=' becomes a space, -s uses the same parser as standard input lines, so
            // 1285=0x6 is read as hexadecimal.
            std::replace(line.begin(), line.end(), '=', ' ');
            std::uint16_t reg = 0, value = 0;
            if (!ParseRegisterLine(line, reg, value)) {
                std::fprintf(stderr, "kvo-sim: -s takes REGISTER=VALUE with a register of the controller\n");
                return 2;
            }
            registers.emplace_back(reg, value);
        } else if (std::strcmp(arg, "-f") == 0 && i + 1 < argc) {
            SimFaultRule rule;
            std::string error;
            if (!ParseFaultRule(argv[++i], rule, error)) {
                std::fprintf(stderr, "kvo-sim: %s\n", error.c_str());
                return 2;
            }
            rules.push_back(rule);
        } else {
            Usage(stderr);
            return 2;
        }
    }

    // The stop signals are blocked before any thread exists, so the serving and input threads
    // inherit the mask and only sigwait below receives them; main then leaves the try block, the
    // destructors stop the threads and remove the link, and the exit status is 0.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        KvoSimulator simulator(static_cast<std::uint8_t>(slave));
        for (const SimFaultRule& rule : rules)
            simulator.AddFault(rule);
        // Command-line registers are set after the seeded events, so -s can overwrite an event
        // register.
        SeedEvents(simulator);
        for (const auto& [reg, value] : registers)
            simulator.Set(reg, value);
        // The observer is set before SimPty starts its thread, so the very first request is
        // printed.
        simulator.SetObserver([](const SimRequest& request) {
            std::printf("%s\n", DescribeRequest(request).c_str());
            std::fflush(stdout);
        });
        SimPty pty(simulator);
        // The link needs the terminal's path, so it is made after the terminal, and before the
        // path is printed, so whoever reads that line finds the link in place; declared after pty,
        // it is removed before the terminal closes.
        const std::optional<TerminalLink> named =
            link ? std::optional<TerminalLink>(std::in_place, *link, pty.Path()) : std::nullopt;
        std::printf("%s\n", pty.Path().c_str());
        std::fflush(stdout);
        // The jthread passes its stop token as ReadRegisterLines' first argument; on leaving the
        // block it requests stop and joins before the link and the terminal go.
        const std::jthread registers(ReadRegisterLines, std::ref(simulator));
        int received = 0;
        sigwait(&signals, &received);
    } catch (const std::exception& e) {
        // A terminal that cannot be made, or a link that cannot be placed, ends the program with
        // status 1 and the reason on stderr.
        std::fprintf(stderr, "kvo-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
