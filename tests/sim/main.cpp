// kvo-sim: the KVO controller on a pseudo-terminal, so the program can be tried without one.
// Prints the terminal's path, then one line per request, until interrupted.

#include "tests/sim/KvoSimulator.h"
#include "tests/sim/SimPty.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv)
{
    unsigned slave = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-a") == 0 && i + 1 < argc) {
            const char* text = argv[++i];
            const auto [end, ec] = std::from_chars(text, text + std::strlen(text), slave);
            if (ec != std::errc() || *end != '\0' || slave < 1 || slave > 247) {
                std::fprintf(stderr, "kvo-sim: the address must be 1 to 247\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: kvo-sim [-a ADDRESS]\n");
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
        simulator.SetObserver([](const SimRequest& request) {
            std::printf("%s\n", DescribeRequest(request).c_str());
            std::fflush(stdout);
        });
        SimPty pty(simulator);
        std::printf("%s\n", pty.Path().c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&signals, &received);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvo-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
