#pragma once
// The controller's test mode: its states and what the window tells it.

#include <cstdint>

enum class TTestState : std::uint8_t {
    Idle,             // no test, and no stop owed
    Outputs,          // output excitation runs: its bit goes out each tick
    Paths,            // the input-to-output check runs: its bit goes out each tick
    Stopping,         // the stop goes out at the next tick; while it is owed, once the link is there
    StopUnconfirmed,  // the stop went out without its confirmation: it is tried again
};

// The two tests a user starts.
enum class TTestKind : std::uint8_t { Outputs, Paths };

// Who asks to close the window.
enum class TCloseBy : std::uint8_t { User, Signal };

// What a close of the window must do in the test mode's state.
enum class TTestClose : std::uint8_t {
    Close,             // the controller is not in test mode: the window may close
    AfterStop,         // the stop goes out first; the tick that ends it says when to close
    Ask,               // the controller may still be in test mode: the user is asked first
    ClosedInTestMode,  // a close by a signal while it may still be: the warning is logged
};
