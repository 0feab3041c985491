// The test mode: the test bit once a tick, the missed writes that end a test, the stop that is
// owed until the controller confirms it, and the close of the window that waits for it.
#include "model/KvoTestMode.h"

#include <cstdint>

#include "device/MdbComp.h"
#include "model/ControlNames.h"
#include "model/KvoCommands.h"
#include "model/KvoLink.h"
#include "model/KvoView.h"

namespace {

using S = TCloseState;
using E = TCloseEvent;
using F = TStopFact;
using A = TCloseAction;

// The set of the states, or of the events, given.
template <class... T>
constexpr std::uint16_t Set(T... items)
{
    return static_cast<std::uint16_t>((0u | ... | (1u << static_cast<unsigned>(items))));
}

// One change of the close: in one of the states From, at one of the Events, where the stop
// stands so: the close moves to To, and the window does Action.
struct TCloseRow {
    std::uint16_t from;
    std::uint16_t events;
    TStopFact stop;
    TCloseState to;
    TCloseAction action;
};

constexpr std::uint16_t kDecides = Set(S::None, S::UserWaits);  // a user's close decides anew
constexpr std::uint16_t kNotSignalled = Set(S::None, S::UserWaits, S::Asking);
constexpr std::uint16_t kUnfinished = Set(S::None, S::UserWaits, S::Asking, S::SignalWaits);
// The events at which the window asks where a close under way stands.
constexpr std::uint16_t kAgain = Set(E::Close, E::Yes, E::No, E::Withdrawn, E::Signal, E::End);

// The close: the first row that fits an event is taken; an event no row fits changes nothing,
// and the window does nothing.
constexpr TCloseRow kCloseTable[] = {
    // The user's close waits for the stop's try, asks while the stop is owed, or closes.
    {kDecides, Set(E::Close), F::Awaited, S::UserWaits, A::Wait},
    {kDecides, Set(E::Close), F::Owed, S::Asking, A::Ask},
    {kDecides, Set(E::Close), F::Clear, S::Closes, A::Close},
    {Set(S::UserWaits), Set(E::Tick), F::Owed, S::Asking, A::Ask},
    {Set(S::UserWaits), Set(E::Tick), F::Clear, S::Closes, A::Close},
    {Set(S::UserWaits), Set(E::Start), F::Any, S::None, A::None},
    // The question: a Yes closes, a No or a box withdrawn with nothing decided ends the close,
    // and the stop confirmed meanwhile takes away its reason.
    {Set(S::Asking), Set(E::Yes), F::Any, S::Closes, A::Close},
    {Set(S::Asking), Set(E::No, E::Withdrawn), F::Any, S::None, A::None},
    {Set(S::Asking), Set(E::Tick), F::Clear, S::Closes, A::Close},
    // A signal: nobody may be there to answer, so the stop is tried once more at most.
    {kNotSignalled, Set(E::Signal), F::Awaited, S::SignalWaits, A::SayWaits},
    {kNotSignalled, Set(E::Signal), F::Owed, S::ClosesInTestMode, A::CloseInTestMode},
    {kNotSignalled, Set(E::Signal), F::Clear, S::ClosesOnSignal, A::Close},
    {Set(S::SignalWaits), Set(E::Tick), F::Owed, S::ClosesInTestMode, A::CloseInTestMode},
    {Set(S::SignalWaits), Set(E::Tick), F::Clear, S::StoppedOnSignal, A::CloseStopped},
    {Set(S::Closes), Set(E::Signal), F::Any, S::ClosesOnSignal, A::Close},
    // The end of the event loop ends a close that did not run to its end.
    {kUnfinished, Set(E::End), F::Owed, S::ClosesInTestMode, A::CloseInTestMode},
    {kUnfinished, Set(E::End), F::Clear, S::Closes, A::Close},
    // Asked again, a close under way says what the window does.
    {Set(S::SignalWaits), kAgain, F::Any, S::SignalWaits, A::Wait},
    {Set(S::Closes), kAgain, F::Any, S::Closes, A::Close},
    {Set(S::ClosesOnSignal), kAgain, F::Any, S::ClosesOnSignal, A::Close},
    {Set(S::StoppedOnSignal), kAgain, F::Any, S::StoppedOnSignal, A::CloseStopped},
    {Set(S::ClosesInTestMode), kAgain, F::Any, S::ClosesInTestMode, A::CloseInTestMode},
};

}  // namespace

std::string TKvoTestMode::Caption(TTestState state) const
{
    switch (state) {
    case TTestState::Outputs:
        return view_.ControlText(ctl::btnTEST1);
    case TTestState::Paths:
        return view_.ControlText(ctl::btnTEST2);
    default:
        return view_.ControlText(ctl::btnTestStop);
    }
}

void TKvoTestMode::Enter(TTestState state)
{
    state_ = state;
    switch (state) {
    case TTestState::Idle:
        stopOwed_ = false;
        view_.Log("");
        break;
    case TTestState::Outputs:
    case TTestState::Paths:
        missedTestWrites_ = 0;
        view_.Log("Polecenie: " + Caption(state));
        break;
    case TTestState::Stopping:
        ticksBeforeStopTry_ = 0;
        view_.Log("Polecenie: " + Caption(state));
        break;
    case TTestState::StopUnconfirmed:
        ticksBeforeStopTry_ = StopRetryTicks - 1;
        break;
    case TTestState::StopAwaitsLink:
        ticksBeforeStopTry_ = 0;
        break;
    }
}

void TKvoTestMode::Start(TTestKind kind)
{
    if (ClosingOnSignal() || Runs(kind))
        return;
    Move(TCloseEvent::Start, TStopFact::Any);
    Enter(StateOf(kind));
}

void TKvoTestMode::Stop()
{
    if (state_ == TTestState::StopUnconfirmed || state_ == TTestState::StopAwaitsLink)
        ticksBeforeStopTry_ = 0;
    else if (state_ != TTestState::Stopping)
        Enter(TTestState::Stopping);
}

TCloseAction TKvoTestMode::Tick()
{
    bool stopTried = false;
    if (Running())
        TestTick();
    else if (state_ != TTestState::Idle)
        stopTried = StopTick();
    return Move(TCloseEvent::Tick, Fact(!stopTried && stopOwed_));
}

void TKvoTestMode::TestTick()
{
    const TWriteOutcome outcome =
        WriteRegister(link_, AutomatRegister, state_ == TTestState::Outputs ? OutputsBit : PathsBit);
    // A write refused at once was not carried out: it leaves the controller as it was.
    if (outcome != TWriteOutcome::Failed)
        stopOwed_ = true;
    if (outcome == TWriteOutcome::Confirmed) {
        missedTestWrites_ = 0;
        return;
    }
    if (++missedTestWrites_ < MaxMissedTestWrites)
        return;
    const std::string test = Caption(state_);
    // A failed write on an open port is the controller's refusal.
    if (outcome == TWriteOutcome::Failed && link_.Mdb().Active())
        view_.Log(test + ": KVO odmówiło wykonania testu.");
    else if (stopOwed_)
        view_.Log(test + ", utrata komunikacji. KVO może być nadal w trybie testu.");
    else
        view_.Log(test + ", utrata komunikacji. Koniec testu.");
    // The controller may still drive its outputs: the stop goes out once it answers.
    Enter(stopOwed_ ? TTestState::Stopping : TTestState::Idle);
}

bool TKvoTestMode::StopTick()
{
    // Without the link the stop waits and goes out at the first tick after it is back.
    if (stopOwed_ && !connected_()) {
        if (state_ == TTestState::StopUnconfirmed)
            Enter(TTestState::StopAwaitsLink);
        ticksBeforeStopTry_ = 0;
        return true;
    }
    if (ticksBeforeStopTry_ > 0) {
        --ticksBeforeStopTry_;
        return false;
    }
    // The try before went unanswered: the device may have gone and come back under the port's
    // name (an adapter plugged in again), so the retry opens the port afresh.
    if (state_ == TTestState::StopUnconfirmed)
        link_.Mdb().Open();
    const TWriteOutcome outcome = WriteRegister(link_, AutomatRegister, StopBit);
    const std::string stop = Caption(TTestState::Stopping);
    if (state_ == TTestState::Stopping) {
        if (outcome == TWriteOutcome::Confirmed)
            view_.Log(stop);
        else
            view_.Log(stop + (outcome == TWriteOutcome::Failed
                                  ? ", błąd zapisu polecenia."
                                  : ", brak odpowiedzi: nie wiadomo, czy KVO zakończyło test."));
    } else if (outcome == TWriteOutcome::Confirmed) {
        view_.Log(stop + (state_ == TTestState::StopAwaitsLink
                              ? ": polecenie potwierdzone po odzyskaniu połączenia."
                              : ": polecenie potwierdzone po ponownym wysłaniu."));
    }
    Enter(outcome == TWriteOutcome::Confirmed || !stopOwed_ ? TTestState::Idle : TTestState::StopUnconfirmed);
    return true;
}

void TKvoTestMode::WaitForStop()
{
    if (Running())
        Enter(TTestState::Stopping);
    ticksBeforeStopTry_ = 0;
}

TStopFact TKvoTestMode::Fact(bool tryComes) const
{
    if (tryComes)
        return TStopFact::Awaited;
    return stopOwed_ ? TStopFact::Owed : TStopFact::Clear;
}

TCloseAction TKvoTestMode::Move(TCloseEvent event, TStopFact stop)
{
    for (const TCloseRow& row : kCloseTable) {
        if (!(row.from & Set(close_)) || !(row.events & Set(event)) ||
            (row.stop != TStopFact::Any && row.stop != stop))
            continue;
        if (row.to != close_) {
            close_ = row.to;
            if (close_ == TCloseState::UserWaits || close_ == TCloseState::SignalWaits)
                WaitForStop();
            else if (close_ == TCloseState::ClosesInTestMode)
                view_.Log(kTestModeWarning);
        }
        return row.action;
    }
    return TCloseAction::None;
}

TCloseAction TKvoTestMode::Close()
{
    // A running test is stopped first while the stop can go out; a close box pressed again while
    // the close waits decides again, as the link may be gone.
    const bool stops = Running() || state_ == TTestState::Stopping;
    return Move(TCloseEvent::Close, Fact(stops && (!stopOwed_ || connected_())));
}

TCloseAction TKvoTestMode::Answer(TMsgResult answer)
{
    const TCloseEvent event = answer == TMsgResult::Yes ? TCloseEvent::Yes
                              : answer == TMsgResult::No ? TCloseEvent::No
                                                         : TCloseEvent::Withdrawn;
    return Move(event, TStopFact::Any);
}

TCloseAction TKvoTestMode::Signal()
{
    // The stop is tried once more at most, whatever the user's close was waiting for.
    return Move(TCloseEvent::Signal, Fact(state_ != TTestState::Idle && (!stopOwed_ || connected_())));
}

TCloseAction TKvoTestMode::End()
{
    return Move(TCloseEvent::End, Fact(false));
}
