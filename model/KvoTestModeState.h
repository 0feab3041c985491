#pragma once
// The controller's test mode as the model keeps it.

#include <cstdint>

struct TKvoTestModeState {
    std::uint8_t mode = 0;                // 0 none, 1 output excitation, 2 input-to-output check,
                                          // 3 stop pending
    std::int32_t missedTestWrites = 0;    // modes 1 and 2: test writes in a row not confirmed
    std::int32_t ticksBeforeStopTry = 0;  // mode 3: ticks to let pass before the stop goes out
    bool stopOwed = false;         // a test write may have been carried out, and no stop was
                                   // confirmed since
    bool stopUnconfirmed = false;  // a stop went out without being confirmed; it is tried again
    bool closeAfterTest = false;   // the window closes once the stop is done
};
