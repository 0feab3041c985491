#pragma once
// The controller's test mode: its states, the states of a close of the window, and what the
// window tells it.

#include <cstdint>

enum class TTestState : std::uint8_t {
    Idle,             // no test, and no stop owed
    Outputs,          // output excitation runs: its bit goes out each tick
    Paths,            // the input-to-output check runs: its bit goes out each tick
    Stopping,         // the stop goes out at the next tick; while it is owed, once the link is there
    StopUnconfirmed,  // the stop went out without its confirmation: it is tried again
    StopAwaitsLink,   // as StopUnconfirmed, and a tick found the link down since: it goes out
                      // at the first tick the link is back
};

// The two tests a user starts.
enum class TTestKind : std::uint8_t { Outputs, Paths };

// A close of the window, as far as the test mode holds it back.
enum class TCloseState : std::uint8_t {
    None,              // no close under way; a close the user declined ends here
    UserWaits,         // the user's close waits for the stop's next try
    SignalWaits,       // a signal's close waits for one try of the stop
    Asking,            // the user is asked whether to close while the stop is owed
    Closes,            // the window closes: nothing is owed, or the user said Yes
    ClosesOnSignal,    // a signal closes the window; nothing was owed when it came
    StoppedOnSignal,   // a signal's try of the stop left nothing owed: the window closes
    ClosesInTestMode,  // a signal closes the window while the controller may still be in test mode
};

// What the window does with its close.
enum class TTestClose : std::uint8_t {
    Close,             // the window closes
    AfterStop,         // the close waits: the tick after the stop's try says when it goes on
    Ask,               // the controller may still be in test mode: the user is asked first
    Stay,              // the user said No: the window stays, and that close is over
    StoppedOnSignal,   // a signal's close whose try of the stop left nothing owed: it says so
    ClosedInTestMode,  // a signal's close while it may still be in test mode: the warning
};
