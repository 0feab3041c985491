#pragma once
// The one way the program waits: tests replace it by virtual time.

#include <chrono>

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// Sleeps on the calling thread for real.
class SystemSleeper final : public Sleeper {
public:
    void Sleep(std::chrono::milliseconds duration) override;
};

// The process-wide real sleeper.
Sleeper& DefaultSleeper();
