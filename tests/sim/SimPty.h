#pragma once
// The simulator behind a pseudo-terminal: a thread serves what a master writes to the
// terminal's device path.

#include "tests/sim/KvoSimulator.h"
#include "tests/support/RawPty.h"

#include <chrono>
#include <string>
#include <thread>

class SimPty {
public:
    // A split answer's second piece follows splitPause after the master has read the first.
    // Throws std::runtime_error when no pseudo-terminal can be made.
    explicit SimPty(KvoSimulator& simulator,
                    std::chrono::milliseconds splitPause = std::chrono::milliseconds(100));
    ~SimPty();
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    // The device path a master opens.
    const std::string& Path() const { return pty_.Path(); }

private:
    void Serve(std::stop_token stop);
    bool AwaitTaken();
    bool Pause(std::chrono::milliseconds duration);

    KvoSimulator& simulator_;
    std::chrono::milliseconds splitPause_;
    RawPty pty_;
    int wake_[2] = {-1, -1};
    std::jthread thread_;
};
