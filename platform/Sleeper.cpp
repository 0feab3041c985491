/*
 * Sleeps the calling thread in real time, and one shared instance serves the whole process.
 */
#include "platform/Sleeper.h"

#include <thread>

void SystemSleeper::Sleep(std::chrono::milliseconds duration)
{
    // A zero or negative duration returns at once, without sleeping.
    if (duration.count() > 0)
        std::this_thread::sleep_for(duration);
}

Sleeper& DefaultSleeper()
{
    static SystemSleeper sleeper;
    return sleeper;
}
