// kvo-sim: the KVO controller on a pseudo-terminal, so the program can be tried without one.
// Prints the terminal's path, then one line per request, until interrupted; fault rules from
// the command line make chosen requests go wrong.

#include "tests/sim/KvoSimulator.h"
#include "tests/sim/SimFaultRules.h"
#include "tests/sim/SimPty.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <iterator>
#include <vector>

namespace {

void Usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: kvo-sim [-a ADDRESS] [-f FUNCTION,REGISTER,KIND[,COUNT]]...\n"
                 "The KVO controller on a pseudo-terminal: prints the terminal's path, then one\n"
                 "line per request, until interrupted.\n"
                 "  -a ADDRESS   the slave address, 1 to 247 (default 1)\n"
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
    const std::uint16_t records[][17] = {
        {0x1226, 0x0805, 0x3015, 0x0044, 0, 0, 0, 0x0003},  // causes 3 and 7; Q1 closed
        {0x1226, 0x0805, 0x2915, 0x0001, 0, 0, 0, 0x0002},  // cause 1
        {0x1126, 0x1430, 0x0002, 0x0002, 0, 0, 0, 0x0C02},  // cause 2
    };
    for (std::size_t i = 0; i < std::size(records); ++i)
        simulator.SetBlock(static_cast<std::uint16_t>(1321 + 17 * i), records[i]);
}

// Sets registers from the lines "REGISTER VALUE" of standard input, until it ends or Stop.
void ReadRegisterLines(std::stop_token stop, KvoSimulator& simulator)
{
    char line[128];
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (!stop.stop_requested()) {
        if (::poll(&input, 1, 200) <= 0)
            continue;
        if (!std::fgets(line, sizeof line, stdin))
            return;
        unsigned reg = 0;
        int value = 0;
        if (std::sscanf(line, "%u %i", &reg, &value) == 2 && reg <= 0xFFFF &&
            KvoSimulator::InBank(static_cast<std::uint16_t>(reg)) && value >= 0 && value <= 0xFFFF) {
            simulator.Set(static_cast<std::uint16_t>(reg), static_cast<std::uint16_t>(value));
            std::printf("%u := %d\n", reg, value);
        } else {
            std::printf("kvo-sim: expected \"REGISTER VALUE\" with a register of the controller\n");
        }
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    unsigned slave = 1;
    std::vector<SimFaultRule> rules;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            Usage(stdout);
            return 0;
        }
        if (std::strcmp(arg, "-a") == 0 && i + 1 < argc) {
            const char* text = argv[++i];
            const auto [end, ec] = std::from_chars(text, text + std::strlen(text), slave);
            if (ec != std::errc() || *end != '\0' || slave < 1 || slave > 247) {
                std::fprintf(stderr, "kvo-sim: the address must be 1 to 247\n");
                return 2;
            }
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

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        KvoSimulator simulator(static_cast<std::uint8_t>(slave));
        for (const SimFaultRule& rule : rules)
            simulator.AddFault(rule);
        SeedEvents(simulator);
        simulator.SetObserver([](const SimRequest& request) {
            std::printf("%s\n", DescribeRequest(request).c_str());
            std::fflush(stdout);
        });
        SimPty pty(simulator);
        std::printf("%s\n", pty.Path().c_str());
        std::fflush(stdout);
        const std::jthread registers(ReadRegisterLines, std::ref(simulator));
        int received = 0;
        sigwait(&signals, &received);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvo-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
