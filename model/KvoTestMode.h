#pragma once
// The controller's two test modes and their stop: the test bit written to register 1272 once a
// tick while a test runs, and a stop that is owed until the controller confirms it. The window
// sends the events; only this class moves between the states.

#include <cstdint>
#include <functional>
#include <string>

#include "model/KvoTestModeState.h"

class IKvoView;
class TKvoLink;

// The warning of a close while the controller may still be in test mode.
inline constexpr const char* kTestModeWarning =
    "KVO może być nadal w trybie testu: nie potwierdziło polecenia KONIEC TESTU.";

class TKvoTestMode {
public:
    static constexpr std::uint16_t OutputsBit = 0x8000;
    static constexpr std::uint16_t PathsBit = 0x4000;
    static constexpr std::uint16_t StopBit = 0x2000;
    // Test writes in a row not confirmed that end a test.
    static constexpr std::int32_t MaxMissedTestWrites = 2;
    // An unconfirmed stop is tried again every this many ticks.
    static constexpr std::int32_t StopRetryTicks = 5;

    // Connected: whether the controller answered at the last connect.
    TKvoTestMode(TKvoLink& link, std::function<bool()> connected, IKvoView& view)
        : link_(link), connected_(std::move(connected)), view_(view) {}
    TKvoTestMode(const TKvoTestMode&) = delete;
    TKvoTestMode& operator=(const TKvoTestMode&) = delete;

    TTestState State() const { return state_; }
    bool Running() const { return state_ == TTestState::Outputs || state_ == TTestState::Paths; }
    bool Runs(TTestKind kind) const { return state_ == StateOf(kind); }
    // The stop is to go out, or to be tried again.
    bool StopPending() const { return state_ == TTestState::Stopping || state_ == TTestState::StopUnconfirmed; }
    // A test write may have been carried out, and no stop was confirmed since.
    bool StopOwed() const { return stopOwed_; }
    // No test runs and the stop is owed: the controller may still be in test mode.
    bool StopAwaited() const { return stopOwed_ && !Running(); }

    // The events. A test started after the user's Yes; another test takes over at once.
    void Start(TTestKind kind);
    // The stop button; it brings the retry of an unconfirmed stop forward.
    void Stop();
    // One tick of the test timer, which runs while the state is not Idle: the test bit or the
    // stop. True when the window is to close now.
    bool Tick();
    // A close of the window: what it must do. A running test is stopped first while the stop
    // can go out; a signal's close waits for one try of the stop at most, so it ends in bounded
    // time.
    TTestClose Close(TCloseBy by);

private:
    static TTestState StateOf(TTestKind kind)
    {
        return kind == TTestKind::Outputs ? TTestState::Outputs : TTestState::Paths;
    }
    void Enter(TTestState state);
    void TestTick();
    bool StopTick();
    std::string Caption(TTestState state) const;

    TKvoLink& link_;
    std::function<bool()> connected_;
    IKvoView& view_;
    TTestState state_ = TTestState::Idle;
    bool stopOwed_ = false;
    std::int32_t missedTestWrites_ = 0;    // a running test's writes in a row not confirmed
    std::int32_t ticksBeforeStopTry_ = 0;  // ticks to let pass before the stop goes out
    bool linkLostSinceStopTry_ = false;    // a tick found the link down since the stop last went out
    bool closeAfterStop_ = false;          // a close waits for the next try of the stop
    bool closingOnSignal_ = false;         // a signal asked to close: no test starts any more
};
