#pragma once
// The test mode of the main window.

#include <cstdint>

struct TTestModeState {
    std::uint8_t mode = 0;         // 0 none, 1 outputs, 2 input-output paths, 3 stopping
    std::int32_t missCounter = 0;  // modes 1 and 2: ticks left before a missing answer ends the
                                   // mode; mode 3: ticks before the next try of the stop
    bool buttonGuard = false;      // a test button's handler runs
    bool timerGuard = false;       // the test timer's handler runs
    bool closeAfterTest = false;   // the window closes once the stop was confirmed
    bool stopOwed = false;         // a test write went out and no stop was confirmed since
    bool stopUnconfirmed = false;  // a stop went out without an echo; it is tried again
};
