#pragma once
// The controller's two test modes and their stop: the test bit written to register 1272 once a
// tick while a test runs, and a stop that is owed until the controller confirms it. It also
// holds the close of the window while a stop is owed: whether the close waits for the stop, asks
// the user, or goes on. The window sends the events and acts on the answers; only this class
// moves between the states.

#include <cstdint>
#include <functional>
#include <string>

#include "model/DialogService.h"
#include "model/KvoTestModeState.h"

class IKvoView;
class TKvoLink;

// The warning of a close while the controller may still be in test mode.
inline constexpr const char* kTestModeWarning =
    "KVO może być nadal w trybie testu: nie potwierdziło polecenia KONIEC TESTU.";
// Said when a signal's close begins to wait for the stop's try, and after that try went well.
inline constexpr const char* kSignalCloseWaits =
    "Program zakończy działanie po jednej próbie wysłania polecenia KONIEC TESTU.";
inline constexpr const char* kStoppedOnSignal = "KVO nie jest w trybie testu.";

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
    TCloseState CloseState() const { return close_; }
    bool Running() const { return state_ == TTestState::Outputs || state_ == TTestState::Paths; }
    bool Runs(TTestKind kind) const { return state_ == StateOf(kind); }
    // The stop is to go out, or to be tried again.
    bool StopPending() const
    {
        return state_ == TTestState::Stopping || state_ == TTestState::StopUnconfirmed ||
               state_ == TTestState::StopAwaitsLink;
    }
    // A test write may have been carried out, and no stop was confirmed since.
    bool StopOwed() const { return stopOwed_; }
    // No test runs and the stop is owed: the controller may still be in test mode.
    bool StopAwaited() const { return stopOwed_ && !Running(); }
    // A signal asked to close the window: nobody may be there to answer a box.
    bool ClosingOnSignal() const
    {
        return close_ == TCloseState::SignalWaits || close_ == TCloseState::ClosesOnSignal ||
               close_ == TCloseState::StoppedOnSignal || close_ == TCloseState::ClosesInTestMode;
    }
    // A signal closed the window while the controller may still be in test mode.
    bool ClosedInTestMode() const { return close_ == TCloseState::ClosesInTestMode; }

    // The events. A test started after the user's Yes; another test takes over at once. It ends
    // a user's close that waits for the stop; during a signal's close no test starts.
    void Start(TTestKind kind);
    // The stop button; it brings the retry of an unconfirmed stop forward.
    void Stop();
    // The close's events; each says what the window does (the close table in KvoTestMode.cpp).
    // One tick of the test timer, which runs while the state is not Idle: the test bit or the stop.
    TCloseAction Tick();
    // The window's close event. A running test is stopped first while the stop can go out, and
    // the user is asked after the stop's try when it is still owed.
    TCloseAction Close();
    // The user's answer to the question; a box withdrawn answers Cancel, and the close then goes
    // on as the tick or the signal that withdrew it decided.
    TCloseAction Answer(TMsgResult answer);
    // A signal asks to close: nobody may be there to answer, so its close waits for one try of
    // the stop at most and ends in bounded time.
    TCloseAction Signal();
    // The event loop ended: a close that did not run to its end ends now, in test mode while
    // the stop is owed.
    TCloseAction End();

private:
    static TTestState StateOf(TTestKind kind)
    {
        return kind == TTestKind::Outputs ? TTestState::Outputs : TTestState::Paths;
    }
    void Enter(TTestState state);
    void TestTick();
    // True when the stop's try came: it went out, or cannot go out without the link.
    bool StopTick();
    // Where the stop stands: a try to wait for when TryComes, else owed or not.
    TStopFact Fact(bool tryComes) const;
    // The close table's row for this event: the close moves on, and says what the window does.
    TCloseAction Move(TCloseEvent event, TStopFact stop);
    // A close waits for the stop's next try: the test is stopped, the try due at the next tick.
    void WaitForStop();
    std::string Caption(TTestState state) const;

    TKvoLink& link_;
    std::function<bool()> connected_;
    IKvoView& view_;
    TTestState state_ = TTestState::Idle;
    TCloseState close_ = TCloseState::None;
    bool stopOwed_ = false;
    std::int32_t missedTestWrites_ = 0;    // a running test's writes in a row not confirmed
    std::int32_t ticksBeforeStopTry_ = 0;  // ticks to let pass before the stop goes out
};
