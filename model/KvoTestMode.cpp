// The test mode: the test bit once a tick, the missed writes that end a test, the stop that is
// owed until the controller confirms it, and the close of the window that waits for it.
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
    if (close_ == TCloseState::UserWaits)
        close_ = TCloseState::None;
    Enter(StateOf(kind));
}

void TKvoTestMode::Stop()
{
    if (state_ == TTestState::StopUnconfirmed || state_ == TTestState::StopAwaitsLink)
        ticksBeforeStopTry_ = 0;
    else if (state_ != TTestState::Stopping)
        Enter(TTestState::Stopping);
}

bool TKvoTestMode::Tick()
{
    TStopTick stop = TStopTick::None;
    if (Running())
        TestTick();
    else if (state_ != TTestState::Idle)
        stop = StopTick();
    return CloseAfterTick(stop);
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

TKvoTestMode::TStopTick TKvoTestMode::StopTick()
{
    // Without the link the stop waits and goes out at the first tick after it is back.
    if (stopOwed_ && !connected_()) {
        if (state_ == TTestState::StopUnconfirmed)
            Enter(TTestState::StopAwaitsLink);
        ticksBeforeStopTry_ = 0;
        return TStopTick::LinkDown;
    }
    if (ticksBeforeStopTry_ > 0) {
        --ticksBeforeStopTry_;
        return TStopTick::None;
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
    return TStopTick::Tried;
}

bool TKvoTestMode::CloseAfterTick(TStopTick stop)
{
    switch (close_) {
    case TCloseState::UserWaits:
        // The stop was tried, or cannot go out: the user is asked while it is owed.
        if (stop == TStopTick::None)
            return false;
        close_ = stopOwed_ ? TCloseState::Asking : TCloseState::Closes;
        return true;
    case TCloseState::SignalWaits:
        if (stop == TStopTick::None)
            return false;
        EndSignalClose(TCloseState::StoppedOnSignal);
        return true;
    case TCloseState::Asking:
        // The stop confirmed while the user is asked: the question has lost its reason.
        if (stopOwed_)
            return false;
        close_ = TCloseState::Closes;
        return true;
    default:
        return false;
    }
}

void TKvoTestMode::WaitForStop(TCloseState waits)
{
    if (Running())
        Enter(TTestState::Stopping);
    ticksBeforeStopTry_ = 0;
    close_ = waits;
}

TTestClose TKvoTestMode::Close()
{
    // A close box pressed again while the close waits decides again: the link may be gone.
    if (close_ == TCloseState::None || close_ == TCloseState::UserWaits) {
        // A running test is stopped first, and the close waits for the stop's first try while it
        // can go out; the user is asked when the stop is owed without a try to wait for.
        const bool stops = Running() || state_ == TTestState::Stopping;
        if (stops && (!stopOwed_ || connected_()))
            WaitForStop(TCloseState::UserWaits);
        else
            close_ = stopOwed_ ? TCloseState::Asking : TCloseState::Closes;
    }
    return Answer();
}

TTestClose TKvoTestMode::Answer(TMsgResult answer)
{
    // A tick or a signal that withdrew the box has moved the close on already; a box withdrawn
    // otherwise is no Yes.
    if (close_ == TCloseState::Asking)
        close_ = answer == TMsgResult::Yes ? TCloseState::Closes : TCloseState::None;
    return Answer();
}

TTestClose TKvoTestMode::Answer() const
{
    switch (close_) {
    case TCloseState::None:
        return TTestClose::Stay;
    case TCloseState::UserWaits:
    case TCloseState::SignalWaits:
        return TTestClose::AfterStop;
    case TCloseState::Asking:
        return TTestClose::Ask;
    case TCloseState::Closes:
    case TCloseState::ClosesOnSignal:
        return TTestClose::Close;
    case TCloseState::StoppedOnSignal:
        return TTestClose::StoppedOnSignal;
    case TCloseState::ClosesInTestMode:
        return TTestClose::ClosedInTestMode;
    }
    return TTestClose::Stay;
}

bool TKvoTestMode::Signal()
{
    switch (close_) {
    case TCloseState::SignalWaits:
        return false;  // it waits for the same try
    case TCloseState::Closes:
        // The window closes already: what it has to say goes where the signal came from.
        close_ = TCloseState::ClosesOnSignal;
        return true;
    case TCloseState::ClosesOnSignal:
    case TCloseState::StoppedOnSignal:
    case TCloseState::ClosesInTestMode:
        return true;
    case TCloseState::None:
    case TCloseState::UserWaits:
    case TCloseState::Asking:
        break;
    }
    // The stop is tried once more at most, whatever the user's close was waiting for.
    if (state_ != TTestState::Idle && (!stopOwed_ || connected_())) {
        WaitForStop(TCloseState::SignalWaits);
        return false;
    }
    EndSignalClose(TCloseState::ClosesOnSignal);
    return true;
}

void TKvoTestMode::EndSignalClose(TCloseState nothingOwed)
{
    if (stopOwed_) {
        view_.Log(kTestModeWarning);
        close_ = TCloseState::ClosesInTestMode;
    } else {
        close_ = nothingOwed;
    }
}
