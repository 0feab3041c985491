#pragma once
// The controller's test mode: its states, the states and events of a close of the window, and
// what the window does about its close.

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

// The events of a close, as the test mode's close table knows them.
enum class TCloseEvent : std::uint8_t {
    Close,      // the window's close event
    Yes,        // the answers to the close's question; a box withdrawn answers Cancel
    No,
    Withdrawn,
    Signal,     // a signal asks to close
    Tick,       // a tick of the test timer, after its write
    Start,      // a test starts
    End,        // the event loop ended
};

// Where the stop stands when an event of the close comes.
enum class TStopFact : std::uint8_t {
    Any,      // in the table: whatever it is
    Awaited,  // a try of the stop is to come, and the close waits for it
    Owed,     // the stop is owed with no try to wait for
    Clear,    // nothing is owed
};

// What the window does about its close: the answer of every event of the close.
enum class TCloseAction : std::uint8_t {
    None,             // nothing: no close is under way, or the user declined it
    Wait,             // the close waits for the stop's try: the test timer runs on
    SayWaits,         // a signal's close begins to wait for one try of the stop: it is said once
    Ask,              // the user is asked whether to close while the stop is owed
    Close,            // the window closes
    CloseStopped,     // a signal's try of the stop left nothing owed: said, and the window closes
    CloseInTestMode,  // the window closes while the controller may still be in test mode: the warning
};
