// The test mode: the test bit once a tick, the missed writes that end a test, and the stop that
// is owed until the controller confirms it.
#include "model/KvoTestMode.h"

#include "model/ControlNames.h"
#include "model/KvoCommands.h"
#include "model/KvoLink.h"
#include "model/KvoView.h"
#include "model/nastawy.h"

std::string TKvoTestMode::Caption(std::uint8_t mode) const
{
    switch (mode) {
    case 1:
        return view_.ControlText(ctl::btnTEST1);
    case 2:
        return view_.ControlText(ctl::btnTEST2);
    default:
        return view_.ControlText(ctl::btnTestStop);
    }
}

void TKvoTestMode::SetMode(std::uint8_t mode)
{
    if (mode == state_.mode || mode > 3)
        return;
    if (mode == 0) {
        view_.Log("");
    } else {
        view_.Log("Polecenie: " + Caption(mode));
        if (mode == 3) {
            state_.ticksBeforeStopTry = 0;
        } else {
            state_.missedTestWrites = 0;
            state_.stopUnconfirmed = false;
        }
    }
    state_.mode = mode;
    state_.closeAfterTest = false;
}

void TKvoTestMode::Stop()
{
    if (state_.mode != 3)
        SetMode(3);
    else
        state_.ticksBeforeStopTry = 0;
}

bool TKvoTestMode::Tick()
{
    if (state_.mode == 1 || state_.mode == 2) {
        TestTick();
        return false;
    }
    return state_.mode == 3 && StopTick();
}

void TKvoTestMode::TestTick()
{
    const std::uint8_t mode = state_.mode;
    const TWriteOutcome outcome = WriteRegister(kvo_.Link(), AutomatRegister, mode == 1 ? OutputsBit : PathsBit);
    // A write refused at once was not carried out: it leaves the controller as it was.
    if (outcome != TWriteOutcome::Failed)
        state_.stopOwed = true;
    if (outcome == TWriteOutcome::Confirmed)
        state_.missedTestWrites = 0;
    else
        ++state_.missedTestWrites;
    if (state_.missedTestWrites < MaxMissedTestWrites)
        return;
    view_.Log(Caption(mode) + ", utrata komunikacji. Koniec testu.");
    // The controller may still drive its outputs: the stop goes out once it answers.
    SetMode(state_.stopOwed ? 3 : 0);
}

bool TKvoTestMode::StopTick()
{
    // Without the link the stop waits and goes out at the first tick after it is back.
    if (state_.stopOwed && !kvo_.Connected) {
        state_.ticksBeforeStopTry = 0;
        return false;
    }
    if (state_.ticksBeforeStopTry > 0) {
        --state_.ticksBeforeStopTry;
        return false;
    }
    const TWriteOutcome outcome = WriteRegister(kvo_.Link(), AutomatRegister, StopBit);
    const std::string stop = Caption(3);
    const bool close = state_.closeAfterTest;
    if (outcome == TWriteOutcome::Confirmed)
        view_.Log(state_.stopUnconfirmed ? stop + ": polecenie potwierdzone po odzyskaniu połączenia." : stop);
    else if (!state_.stopUnconfirmed)
        view_.Log(stop + (outcome == TWriteOutcome::Failed
                              ? ", błąd zapisu polecenia."
                              : ", brak odpowiedzi: nie wiadomo, czy KVO zakończyło test."));
    if (outcome == TWriteOutcome::Confirmed || !state_.stopOwed) {
        state_.stopOwed = false;
        state_.stopUnconfirmed = false;
        SetMode(0);
        return close;
    }
    state_.stopUnconfirmed = true;
    state_.ticksBeforeStopTry = StopRetryTicks - 1;
    // A close that waited for the stop asks now.
    state_.closeAfterTest = false;
    return close;
}

TTestClose TKvoTestMode::CloseQuery(bool onSignal)
{
    // A running test is stopped first while the stop can go out; the window closes once the
    // stop is confirmed.
    const bool stopFirst = state_.mode == 1 || state_.mode == 2 || (state_.mode == 3 && !state_.stopUnconfirmed);
    if (stopFirst && (kvo_.Connected || !state_.stopOwed)) {
        SetMode(3);
        state_.closeAfterTest = true;
        return TTestClose::AfterStop;
    }
    if (!state_.stopOwed)
        return TTestClose::Close;
    if (!onSignal)
        return TTestClose::Ask;
    view_.Log(kTestModeWarning);
    return TTestClose::ClosedInTestMode;
}
