// The test mode: the test bit once a tick, the missed writes that end a test, and the stop that
// is owed until the controller confirms it.
#include "model/KvoTestMode.h"

#include "device/MdbComp.h"
#include "model/ControlNames.h"
#include "model/KvoCommands.h"
#include "model/KvoLink.h"
#include "model/KvoView.h"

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
    closeAfterStop_ = false;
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
        linkLostSinceStopTry_ = false;
        view_.Log("Polecenie: " + Caption(state));
        break;
    case TTestState::StopUnconfirmed:
        ticksBeforeStopTry_ = StopRetryTicks - 1;
        linkLostSinceStopTry_ = false;
        break;
    }
}

void TKvoTestMode::Start(TTestKind kind)
{
    if (!closingOnSignal_ && !Runs(kind))
        Enter(StateOf(kind));
}

void TKvoTestMode::Stop()
{
    if (state_ == TTestState::StopUnconfirmed)
        ticksBeforeStopTry_ = 0;
    else if (state_ != TTestState::Stopping)
        Enter(TTestState::Stopping);
}

bool TKvoTestMode::Tick()
{
    if (Running()) {
        TestTick();
        return false;
    }
    return state_ != TTestState::Idle && StopTick();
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
    // Without the link the stop waits and goes out at the first tick after it is back; a
    // signal's close does not wait for it.
    if (stopOwed_ && !connected_()) {
        linkLostSinceStopTry_ = true;
        ticksBeforeStopTry_ = 0;
        const bool close = closeAfterStop_ && closingOnSignal_;
        if (close)
            closeAfterStop_ = false;
        return close;
    }
    if (ticksBeforeStopTry_ > 0) {
        --ticksBeforeStopTry_;
        return false;
    }
    const TWriteOutcome outcome = WriteRegister(link_, AutomatRegister, StopBit);
    const std::string stop = Caption(TTestState::Stopping);
    const bool close = closeAfterStop_;
    if (state_ == TTestState::Stopping) {
        if (outcome == TWriteOutcome::Confirmed)
            view_.Log(stop);
        else
            view_.Log(stop + (outcome == TWriteOutcome::Failed
                                  ? ", błąd zapisu polecenia."
                                  : ", brak odpowiedzi: nie wiadomo, czy KVO zakończyło test."));
    } else if (outcome == TWriteOutcome::Confirmed) {
        view_.Log(stop + (linkLostSinceStopTry_ ? ": polecenie potwierdzone po odzyskaniu połączenia."
                                                : ": polecenie potwierdzone po ponownym wysłaniu."));
    }
    Enter(outcome == TWriteOutcome::Confirmed || !stopOwed_ ? TTestState::Idle : TTestState::StopUnconfirmed);
    // A close that waited for this try goes on: it closes, asks or warns.
    return close;
}

TTestClose TKvoTestMode::Close(TCloseBy by)
{
    // A running test is stopped first. The user's close waits for the stop's first try, and is
    // asked after it; a signal's close waits for one try of the stop at most, in any state.
    const bool waits = by == TCloseBy::User ? Running() || state_ == TTestState::Stopping
                                            : state_ != TTestState::Idle && (!closingOnSignal_ || closeAfterStop_);
    if (by == TCloseBy::Signal)
        closingOnSignal_ = true;
    if (waits && (!stopOwed_ || connected_())) {
        if (Running())
            Enter(TTestState::Stopping);
        ticksBeforeStopTry_ = 0;
        closeAfterStop_ = true;
        return TTestClose::AfterStop;
    }
    if (!stopOwed_)
        return TTestClose::Close;
    if (by == TCloseBy::User)
        return TTestClose::Ask;
    view_.Log(kTestModeWarning);
    return TTestClose::ClosedInTestMode;
}
