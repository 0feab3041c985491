#pragma once
// The controller's two test modes and their stop: the test bit written to register 1272 once a
// tick while a test runs, and a stop that is owed until the controller confirms it.

#include <cstdint>
#include <string>

#include "model/KvoTestModeState.h"

class IKvoView;
class TKvo;

// What a close of the window must do while the test mode is as it is.
enum class TTestClose : std::uint8_t {
    Close,             // the controller is not in test mode: the window may close
    AfterStop,         // the stop goes out first; the tick that ends it says when to close
    Ask,               // the controller may still be in test mode: the user is asked first
    ClosedInTestMode,  // a close by a signal while it may still be: the warning is logged
};

// The warning of a close while the controller may still be in test mode.
inline constexpr const char* kTestModeWarning =
    "KVO może być nadal w trybie testu: nie potwierdziło polecenia KONIEC TESTU.";

class TKvoTestMode {
public:
    static constexpr std::uint16_t OutputsBit = 0x8000;  // mode 1
    static constexpr std::uint16_t PathsBit = 0x4000;    // mode 2
    static constexpr std::uint16_t StopBit = 0x2000;     // mode 3
    // Test writes in a row not confirmed that end a test.
    static constexpr std::int32_t MaxMissedTestWrites = 2;
    // An unconfirmed stop is tried again every this many ticks.
    static constexpr std::int32_t StopRetryTicks = 5;

    TKvoTestMode(TKvo& kvo, IKvoView& view) : kvo_(kvo), view_(view) {}
    TKvoTestMode(const TKvoTestMode&) = delete;
    TKvoTestMode& operator=(const TKvoTestMode&) = delete;

    const TKvoTestModeState& State() const { return state_; }
    std::uint8_t Mode() const { return state_.mode; }
    // No test runs and a stop is owed: the controller may still be in test mode.
    bool StopAwaited() const { return state_.stopOwed && state_.mode != 1 && state_.mode != 2; }

    // Enters Mode (0 to 3) and logs its command; nothing when it is the current mode.
    void SetMode(std::uint8_t mode);
    // The stop button: mode 3; a stop that waits for its confirmation goes out at the next tick.
    void Stop();
    // One tick of the test timer: the test bit or the stop; True when the window is to close now.
    bool Tick();
    // What a close must do; OnSignal: nobody is there to answer a question. A running test is
    // stopped first.
    TTestClose CloseQuery(bool onSignal);

private:
    void TestTick();
    bool StopTick();
    std::string Caption(std::uint8_t mode) const;

    TKvo& kvo_;
    IKvoView& view_;
    TKvoTestModeState state_;
};
