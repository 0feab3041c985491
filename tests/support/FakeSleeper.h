#pragma once
// Time that passes only on paper: a sleep returns at once, adds to the total and tells the
// optional observer (a test that logs the order of calls).

#include "platform/Sleeper.h"

#include <chrono>
#include <functional>

class FakeSleeper final : public Sleeper {
public:
    void Sleep(std::chrono::milliseconds duration) override
    {
        elapsed += duration;
        if (onSleep)
            onSleep(duration);
    }

    std::chrono::milliseconds elapsed{0};
    std::function<void(std::chrono::milliseconds)> onSleep;
};
