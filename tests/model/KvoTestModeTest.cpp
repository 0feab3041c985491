// The controller's test mode on the fake window against the in-process simulator, with nothing of
// the model but the link and whether it is connected: each case a run of events, then what was
// logged, what went to register 1272, the states of the test and of the close it ends in, and what
// the close's events told the window to do.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/MdbComp.h"
#include "model/ControlNames.h"
#include "model/KvoLink.h"
#include "model/KvoTestMode.h"
#include "tests/model/FakeKvoView.h"
#include "tests/model/SimLink.h"
#include "tests/support/FakeSleeper.h"

namespace {

using Lines = std::vector<std::string>;

// The expected log lines, compared in order against everything the test mode logged into the fake
// view; the start lines carry the same captions the bench gives btnTEST1 and btnTEST2.
const char* const kStart1 = "Polecenie: POBUDZENIE WYJŚĆ";
const char* const kStart2 = "Polecenie: SPRAWDZENIE TORÓW WE->WY";
// Logged once when a stop begins, whether it comes from the stop button, a close, a signal or a
// test that ended with the stop owed; later tries of the same stop add no further line.
const char* const kStopCommand = "Polecenie: KONIEC TESTU";
// Said when a test ends because its writes cannot go out and no write was ever confirmed, so no
// stop is owed; when the port closes right after start1, no write reaches the simulator at all.
const char* const kLost1 = "POBUDZENIE WYJŚĆ, utrata komunikacji. Koniec testu.";
// Said when a test ends with the stop owed. For start1 tick silent tick tick, the first tick
// writes kOutputs once, and each unanswered tick writes it twice, the write and its repeat. The
// second miss, at the fifth write, ends the test, and kStopCommand follows.
const char* const kLost1Owed = "POBUDZENIE WYJŚĆ, utrata komunikacji. KVO może być nadal w trybie testu.";
// Said when test writes are refused at once. With refuse before start1, two refused ticks give two
// writes and end the test, and since none was confirmed no stop is owed; after a confirmed write
// the same refusal still leaves the stop owed.
const char* const kRefused1 = "POBUDZENIE WYJŚĆ: KVO odmówiło wykonania testu.";
const char* const kStopped = "KONIEC TESTU";
// Said when the stop write is refused, or cannot go out at all because the port is closed; a mode
// that owed nothing ends anyway, otherwise the stop stays owed and is tried again.
const char* const kStopRefused = "KONIEC TESTU, błąd zapisu polecenia.";
// Said once for an unanswered stop, however often it is tried afterwards; a stop sent before any
// test write ends the mode even so.
const char* const kStopUnknown = "KONIEC TESTU, brak odpowiedzi: nie wiadomo, czy KVO zakończyło test.";
// Said when a stop left unanswered before the link dropped is confirmed at its first try after the
// link is made again.
const char* const kStoppedLater = "KONIEC TESTU: polecenie potwierdzone po odzyskaniu połączenia.";
// Said when a later try of an unanswered stop is confirmed. For start2 tick stop silent tick
// tick*4 tick heal tick*4 tick, the stop goes out with its repeat at the first tick after stop,
// again with its repeat five ticks later, and once, confirmed, five ticks after heal: six writes
// with the kPaths one.
const char* const kStoppedAgain = "KONIEC TESTU: polecenie potwierdzone po ponownym wysłaniu.";
const char* const kEnded = "";  // the empty line of Idle

// A write to 1272 goes out a second time (the master's repeat) when its first answer did not check.
constexpr std::uint16_t kOutputs = 0x8000;
// The value written to 1272 by the Paths test, as kOutputs is by start1 and kStop by every try of
// a stop.
constexpr std::uint16_t kPaths = 0x4000;
constexpr std::uint16_t kStop = 0x2000;

// Events, separated by blanks:
//   start1, start2   a test starts (after the user's Yes)
//   stop             the stop button
//   tick, tick*N     ticks of the test timer; what a tick says the window does, when anything,
//                    goes to the answers as "tick: ..."
//   close            the window's close event: what the window does
//   yes, no          the answer to the close's question: what the window does then
//   withdrawn        the close's box withdrawn (answers Cancel): what the window does then
//   signal           a signal asks to close: "signal: ..." and what the window does
//   end              the event loop ended: "end: ..." and what the window does
//   lost, back       the link dropped (port closed, disconnected) and made again
//   silent, refuse   from now on writes to 1272 go unanswered, or are refused at once
//   badcrc1          the next write's first answer has a bad CRC
//   heal             the controller answers again
struct TestModeCase {
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char* name;
    // Event words as listed above, split at whitespace and run in order on a new bench.
    const char* events;
    Lines log;                           // every line logged, in order
    std::vector<std::uint16_t> writes;   // every write to 1272 on the wire, in order
    // The test mode's state after the last event: Idle once a stop is confirmed or nothing was
    // started, while Stopping, StopUnconfirmed and StopAwaitsLink mark a stop not yet confirmed.
    TTestState state;
    // Whether a stop is still owed: a confirmed test write makes it true, a confirmed stop clears
    // it, and a mode whose writes were never confirmed ends without owing one.
    bool stopOwed;
    Lines answers = {};                  // what the close's events told the window to do
    // The close's state after the last event: None when no close is under way, including after a
    // No or a withdrawn question ended one, and Asking while the question is open.
    TCloseState close = TCloseState::None;
};

// The cases run from tests and stops, through the close's question, to the end of the event loop.
// In the first case the two ticks after start1 each write kOutputs, the stop button queues the
// stop, and the next tick writes kStop. That write is confirmed, so the log gains kStopped and the
// empty line of Idle, and the close then answers close at once.
const TestModeCase kCases[] = {
    {.name = "a test keeps its bit written; a confirmed stop ends it",
     .events = "start1 tick tick stop tick close",
     .log = {kStart1, kStopCommand, kStopped, kEnded},
     .writes = {kOutputs, kOutputs, kStop},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"close"}, .close = TCloseState::Closes},
    {.name = "test 2 takes over from test 1 at once",
     .events = "start1 tick start2 tick",
     .log = {kStart1, kStart2},
     .writes = {kOutputs, kPaths},
     .state = TTestState::Paths, .stopOwed = true},
    {.name = "an answer with a bad CRC is asked again and confirmed",
     .events = "badcrc1 start1 tick tick",
     .log = {kStart1},
     .writes = {kOutputs, kOutputs, kOutputs},
     .state = TTestState::Outputs, .stopOwed = true},
    {.name = "a miss then a good write: the test goes on",
     .events = "start1 tick silent tick heal tick silent tick",
     .log = {kStart1},
     .writes = {kOutputs, kOutputs, kOutputs, kOutputs, kOutputs, kOutputs},
     .state = TTestState::Outputs, .stopOwed = true},
    {.name = "two misses in a row end the test and owe the stop",
     .events = "start1 tick silent tick tick",
     .log = {kStart1, kLost1Owed, kStopCommand},
     .writes = {kOutputs, kOutputs, kOutputs, kOutputs, kOutputs},
     .state = TTestState::Stopping, .stopOwed = true},
    {.name = "a first test write refused owes no stop, and the close does not ask",
     .events = "refuse start1 tick close tick close",
     .log = {kStart1, kStopCommand, kStopRefused, kEnded},
     .writes = {kOutputs, kStop},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"wait", "tick: close", "close"},
     .close = TCloseState::Closes},
    {.name = "test writes refused at once end the test without a stop, said as refused",
     .events = "refuse start1 tick tick tick close",
     .log = {kStart1, kRefused1, kEnded},
     .writes = {kOutputs, kOutputs},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"close"}, .close = TCloseState::Closes},
    {.name = "test writes that cannot go out, the port closed, end the test as a lost link",
     .events = "start1 lost tick tick close",
     .log = {kStart1, kLost1, kEnded},
     .writes = {},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"close"}, .close = TCloseState::Closes},
    {.name = "a refusal after a confirmed write still owes the stop",
     .events = "start1 tick refuse tick tick",
     .log = {kStart1, kRefused1, kStopCommand},
     .writes = {kOutputs, kOutputs, kOutputs},
     .state = TTestState::Stopping, .stopOwed = true},
    {.name = "a stop before any test write ends the mode whatever its answer",
     .events = "start2 stop silent tick close",
     .log = {kStart2, kStopCommand, kStopUnknown, kEnded},
     .writes = {kStop, kStop},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"close"}, .close = TCloseState::Closes},
    {.name = "a stop that owes nothing, with the port closed, is a failed write and ends the mode",
     .events = "start2 lost stop tick close",
     .log = {kStart2, kStopCommand, kStopRefused, kEnded},
     .writes = {},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"close"}, .close = TCloseState::Closes},
    {.name = "an unanswered stop is said once and tried every fifth tick until confirmed when sent again",
     .events = "start2 tick stop silent tick tick*4 tick heal tick*4 tick",
     .log = {kStart2, kStopCommand, kStopUnknown, kStoppedAgain, kEnded},
     .writes = {kPaths, kStop, kStop, kStop, kStop, kStop},
     .state = TTestState::Idle, .stopOwed = false},
    {.name = "a refused stop stays owed and is tried again",
     .events = "start1 tick stop refuse tick tick*4 tick close",
     .log = {kStart1, kStopCommand, kStopRefused},
     .writes = {kOutputs, kStop, kStop},
     .state = TTestState::StopUnconfirmed, .stopOwed = true, .answers = {"ask"}, .close = TCloseState::Asking},
    {.name = "the stop button brings the retry of an unconfirmed stop forward",
     .events = "start1 tick stop silent tick heal stop tick",
     .log = {kStart1, kStopCommand, kStopUnknown, kStoppedAgain, kEnded},
     .writes = {kOutputs, kStop, kStop, kStop},
     .state = TTestState::Idle, .stopOwed = false},
    {.name = "with the link down the stop waits, and goes out at the first tick it is back",
     .events = "start1 tick lost stop tick*7 back tick",
     .log = {kStart1, kStopCommand, kStopped, kEnded},
     .writes = {kOutputs, kStop},
     .state = TTestState::Idle, .stopOwed = false},
    {.name = "a test whose link is dropped ends and owes its stop; a close asks, a signal does not",
     .events = "start1 tick lost tick tick tick*3 close no signal close",
     .log = {kStart1, kLost1Owed, kStopCommand, kTestModeWarning},
     .writes = {kOutputs},
     .state = TTestState::Stopping, .stopOwed = true,
     .answers = {"ask", "none", "signal: close in test mode", "close in test mode"},
     .close = TCloseState::ClosesInTestMode},
    {.name = "an unconfirmed stop whose tick finds the link down waits for the link, not for its retry",
     .events = "start1 tick stop silent tick lost tick*6",
     .log = {kStart1, kStopCommand, kStopUnknown},
     .writes = {kOutputs, kStop, kStop},
     .state = TTestState::StopAwaitsLink, .stopOwed = true},
    {.name = "an unanswered stop is confirmed after the link is made again",
     .events = "start1 tick silent tick tick tick lost heal tick*2 back tick",
     .log = {kStart1, kLost1Owed, kStopCommand, kStopUnknown, kStoppedLater, kEnded},
     .writes = {kOutputs, kOutputs, kOutputs, kOutputs, kOutputs, kStop, kStop, kStop},
     .state = TTestState::Idle, .stopOwed = false},
    {.name = "a close during a test stops it first and closes once the stop is confirmed",
     .events = "start1 tick close tick",
     .log = {kStart1, kStopCommand, kStopped, kEnded},
     .writes = {kOutputs, kStop},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"wait", "tick: close"},
     .close = TCloseState::Closes},
    {.name = "a close whose stop goes unanswered asks, and the stop is still owed",
     .events = "start1 tick close silent tick close tick*5",
     .log = {kStart1, kStopCommand, kStopUnknown},
     .writes = {kOutputs, kStop, kStop, kStop, kStop},
     .state = TTestState::StopUnconfirmed, .stopOwed = true, .answers = {"wait", "tick: ask", "none"},
     .close = TCloseState::Asking},
    {.name = "a signal during a test sends the stop first; unanswered, it closes in test mode",
     .events = "start1 tick signal silent tick close",
     .log = {kStart1, kStopCommand, kStopUnknown, kTestModeWarning},
     .writes = {kOutputs, kStop, kStop},
     .state = TTestState::StopUnconfirmed, .stopOwed = true,
     .answers = {"signal: say waits", "tick: close in test mode", "close in test mode"},
     .close = TCloseState::ClosesInTestMode},
    {.name = "a close during a test without a link asks at once",
     .events = "start1 tick lost close",
     .log = {kStart1},
     .writes = {kOutputs},
     .state = TTestState::Outputs, .stopOwed = true, .answers = {"ask"}, .close = TCloseState::Asking},
    {.name = "a signal's close whose link drops before the stop went out ends at the next tick with the warning",
     .events = "start1 tick signal lost tick close",
     .log = {kStart1, kStopCommand, kTestModeWarning},
     .writes = {kOutputs},
     .state = TTestState::Stopping, .stopOwed = true,
     .answers = {"signal: say waits", "tick: close in test mode", "close in test mode"},
     .close = TCloseState::ClosesInTestMode},
    {.name = "a second signal waits for the same try of the stop",
     .events = "start1 tick signal signal silent tick close",
     .log = {kStart1, kStopCommand, kStopUnknown, kTestModeWarning},
     .writes = {kOutputs, kStop, kStop},
     .state = TTestState::StopUnconfirmed, .stopOwed = true,
     .answers = {"signal: say waits", "signal: wait", "tick: close in test mode", "close in test mode"},
     .close = TCloseState::ClosesInTestMode},
    {.name = "a signal tries an unconfirmed stop once more, then closes with the warning",
     .events = "start1 tick stop silent tick signal tick close",
     .log = {kStart1, kStopCommand, kStopUnknown, kTestModeWarning},
     .writes = {kOutputs, kStop, kStop, kStop, kStop},
     .state = TTestState::StopUnconfirmed, .stopOwed = true,
     .answers = {"signal: say waits", "tick: close in test mode", "close in test mode"},
     .close = TCloseState::ClosesInTestMode},
    {.name = "a signal's try of an unconfirmed stop confirmed: the window closes",
     .events = "start1 tick stop silent tick heal signal tick close",
     .log = {kStart1, kStopCommand, kStopUnknown, kStoppedAgain, kEnded},
     .writes = {kOutputs, kStop, kStop, kStop},
     .state = TTestState::Idle, .stopOwed = false,
     .answers = {"signal: say waits", "tick: close stopped", "close stopped"},
     .close = TCloseState::StoppedOnSignal},
    {.name = "a signal's close under way starts no test",
     .events = "start1 tick signal start2 tick close",
     .log = {kStart1, kStopCommand, kStopped, kEnded},
     .writes = {kOutputs, kStop},
     .state = TTestState::Idle, .stopOwed = false,
     .answers = {"signal: say waits", "tick: close stopped", "close stopped"},
     .close = TCloseState::StoppedOnSignal},
    {.name = "a test started after an unconfirmed stop says its own stop's refusal",
     .events = "start1 tick stop silent tick heal start2 tick stop refuse tick",
     .log = {kStart1, kStopCommand, kStopUnknown, kStart2, kStopCommand, kStopRefused},
     .writes = {kOutputs, kStop, kStop, kPaths, kStop},
     .state = TTestState::StopUnconfirmed, .stopOwed = true},
    {.name = "a link dropped before an earlier try of the stop is not said at its confirmation",
     .events = "start1 tick stop silent tick lost tick back tick heal tick*4 tick",
     .log = {kStart1, kStopCommand, kStopUnknown, kStoppedAgain, kEnded},
     .writes = {kOutputs, kStop, kStop, kStop, kStop, kStop},
     .state = TTestState::Idle, .stopOwed = false},
    {.name = "a close before any test closes",
     .events = "close tick",
     .log = {},
     .writes = {},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"close"}, .close = TCloseState::Closes},
    // The close's question and what ends it.
    {.name = "a signal while the question is up waits for one more try of the stop, then closes with the warning",
     .events = "start1 tick close silent tick signal withdrawn tick close",
     .log = {kStart1, kStopCommand, kStopUnknown, kTestModeWarning},
     .writes = {kOutputs, kStop, kStop, kStop, kStop},
     .state = TTestState::StopUnconfirmed, .stopOwed = true,
     .answers = {"wait", "tick: ask", "signal: say waits", "wait", "tick: close in test mode", "close in test mode"},
     .close = TCloseState::ClosesInTestMode},
    {.name = "a signal while the question is up without the link closes at once with the warning",
     .events = "start1 tick lost close signal withdrawn",
     .log = {kStart1, kTestModeWarning},
     .writes = {kOutputs},
     .state = TTestState::Outputs, .stopOwed = true,
     .answers = {"ask", "signal: close in test mode", "close in test mode"},
     .close = TCloseState::ClosesInTestMode},
    {.name = "a No to the question after the signal withdrew it changes nothing",
     .events = "start1 tick lost close signal no",
     .log = {kStart1, kTestModeWarning},
     .writes = {kOutputs},
     .state = TTestState::Outputs, .stopOwed = true,
     .answers = {"ask", "signal: close in test mode", "close in test mode"},
     .close = TCloseState::ClosesInTestMode},
    {.name = "the stop confirmed while the question is up withdraws it, and the close goes on",
     .events = "start1 tick close silent tick heal tick*4 tick withdrawn",
     .log = {kStart1, kStopCommand, kStopUnknown, kStoppedAgain, kEnded},
     .writes = {kOutputs, kStop, kStop, kStop},
     .state = TTestState::Idle, .stopOwed = false,
     .answers = {"wait", "tick: ask", "tick: close", "close"}, .close = TCloseState::Closes},
    {.name = "a Yes closes with the stop owed",
     .events = "start1 tick lost close yes",
     .log = {kStart1},
     .writes = {kOutputs},
     .state = TTestState::Outputs, .stopOwed = true, .answers = {"ask", "close"}, .close = TCloseState::Closes},
    {.name = "a box withdrawn with nothing decided is no Yes",
     .events = "start1 tick lost close withdrawn",
     .log = {kStart1},
     .writes = {kOutputs},
     .state = TTestState::Outputs, .stopOwed = true, .answers = {"ask", "none"}},
    {.name = "a close declined after the link dropped under a waiting close does not happen once the link is back",
     .events = "start1 tick close lost close no back tick",
     .log = {kStart1, kStopCommand, kStopped, kEnded},
     .writes = {kOutputs, kStop},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"wait", "ask", "none"}},
    {.name = "a waiting close whose tick finds the link down asks; a No ends it",
     .events = "start1 tick close lost tick no back tick",
     .log = {kStart1, kStopCommand, kStopped, kEnded},
     .writes = {kOutputs, kStop},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"wait", "tick: ask", "none"}},
    {.name = "a test started while the user's close waits ends that close",
     .events = "start1 tick close start2 tick",
     .log = {kStart1, kStopCommand, kStart2},
     .writes = {kOutputs, kPaths},
     .state = TTestState::Paths, .stopOwed = true, .answers = {"wait"}},
    {.name = "a signal while the close's box is up after the decision keeps the close, now a signal's",
     .events = "close signal close",
     .log = {},
     .writes = {},
     .state = TTestState::Idle, .stopOwed = false,
     .answers = {"close", "signal: close", "close"}, .close = TCloseState::ClosesOnSignal},
    {.name = "a close box pressed while the question is up changes nothing",
     .events = "start1 tick lost close close",
     .log = {kStart1},
     .writes = {kOutputs},
     .state = TTestState::Outputs, .stopOwed = true, .answers = {"ask", "none"}, .close = TCloseState::Asking},
    // The end of the event loop, whatever the close had come to.
    {.name = "the end with the stop owed and no close is a close in test mode",
     .events = "start1 tick end close",
     .log = {kStart1, kTestModeWarning},
     .writes = {kOutputs},
     .state = TTestState::Outputs, .stopOwed = true,
     .answers = {"end: close in test mode", "close in test mode"}, .close = TCloseState::ClosesInTestMode},
    {.name = "the end while the question is up is a close in test mode, after which no test starts",
     .events = "start1 tick close silent tick end start2 signal",
     .log = {kStart1, kStopCommand, kStopUnknown, kTestModeWarning},
     .writes = {kOutputs, kStop, kStop},
     .state = TTestState::StopUnconfirmed, .stopOwed = true,
     .answers = {"wait", "tick: ask", "end: close in test mode", "signal: close in test mode"},
     .close = TCloseState::ClosesInTestMode},
    {.name = "the end of a signal's close that waits for the stop",
     .events = "start1 tick signal end",
     .log = {kStart1, kStopCommand, kTestModeWarning},
     .writes = {kOutputs},
     .state = TTestState::Stopping, .stopOwed = true,
     .answers = {"signal: say waits", "end: close in test mode"}, .close = TCloseState::ClosesInTestMode},
    {.name = "the end after a Yes, or with nothing owed, closes as it would",
     .events = "start1 tick lost close yes end",
     .log = {kStart1},
     .writes = {kOutputs},
     .state = TTestState::Outputs, .stopOwed = true, .answers = {"ask", "close", "end: close"},
     .close = TCloseState::Closes},
    {.name = "the end with nothing owed closes",
     .events = "start1 tick stop tick end",
     .log = {kStart1, kStopCommand, kStopped, kEnded},
     .writes = {kOutputs, kStop},
     .state = TTestState::Idle, .stopOwed = false, .answers = {"end: close"}, .close = TCloseState::Closes},
    {.name = "the end after a signal's close in test mode says nothing more",
     .events = "start1 tick lost signal end",
     .log = {kStart1, kTestModeWarning},
     .writes = {kOutputs},
     .state = TTestState::Outputs, .stopOwed = true,
     .answers = {"signal: close in test mode", "end: close in test mode"}, .close = TCloseState::ClosesInTestMode},
};

// Turns each close action into the word the expected answers use; "?" comes only from a value
// outside the listed enumerators, and would fail the comparison.
const char* ActionName(TCloseAction action)
{
    switch (action) {
    case TCloseAction::None:
        return "none";
    case TCloseAction::Wait:
        return "wait";
    case TCloseAction::SayWaits:
        return "say waits";
    case TCloseAction::Ask:
        return "ask";
    case TCloseAction::Close:
        return "close";
    case TCloseAction::CloseStopped:
        return "close stopped";
    case TCloseAction::CloseInTestMode:
        return "close in test mode";
    }
    return "?";
}

// One case's controller, window and test mode: the link open and connected, the test buttons
// captioned.
class TestModeBench {
public:
    // Captions the three test buttons and opens the simulated port, so the link is up from the
    // first event.
    TestModeBench()
    {
        view[ctl::btnTEST1].text = "POBUDZENIE WYJŚĆ";
        view[ctl::btnTEST2].text = "SPRAWDZENIE TORÓW WE->WY";
        view[ctl::btnTestStop].text = "KONIEC TESTU";
        link->Mdb().Open();
    }

    // Runs one event word against the bench. Only close, the question's answers, signal, end and
    // ticks that return an action add to answers; the other words change the test mode, the link
    // or the simulator's faults.
    void Run(const std::string& event)
    {
        if (event == "start1" || event == "start2") {
            test.Start(event == "start1" ? TTestKind::Outputs : TTestKind::Paths);
        } else if (event == "stop") {
            test.Stop();
        } else if (event.rfind("tick", 0) == 0) {
            // "tick" is one tick and "tick*N" is N ticks, the number read after the five
            // characters "tick*", so "tick*4" runs four. Each tick that returns an action other
            // than None records it as "tick: " followed by the action's word.
            const int count = event == "tick" ? 1 : std::stoi(event.substr(5));
            for (int i = 0; i < count; ++i)
                if (const TCloseAction action = test.Tick(); action != TCloseAction::None)
                    answers.push_back(std::string("tick: ") + ActionName(action));
        } else if (event == "close") {
            answers.push_back(ActionName(test.Close()));
        } else if (event == "yes" || event == "no" || event == "withdrawn") {
            // A withdrawn box answers as Cancel, as the event list above says.
            const TMsgResult answer =
                event == "yes" ? TMsgResult::Yes : event == "no" ? TMsgResult::No : TMsgResult::Cancel;
            answers.push_back(ActionName(test.Answer(answer)));
        } else if (event == "signal") {
            answers.push_back(std::string("signal: ") + ActionName(test.Signal()));
        } else if (event == "end") {
            answers.push_back(std::string("end: ") + ActionName(test.End()));
        } else if (event == "lost") {
            // A lost link changes two things at once: the port closes, so writes no longer reach
            // the simulator, and the callback given to the test mode now reports not connected;
            // back undoes both.
            link->Mdb().Close();
            connected = false;
        } else if (event == "back") {
            link->Mdb().Open();
            connected = true;
        } else if (event == "silent" || event == "refuse") {
            // The fault applies to function 6 at register 1272, the test mode's single-register
            // writes, and lasts until heal. A silent write shows twice in the expected writes
            // because the master repeats it, and a refused write shows once.
            sim.AddFault({6, 1272, event == "silent" ? SimFault::Silence : SimFault::Exception});
        } else if (event == "badcrc1") {
            SimFaultRule rule{6, 1272, SimFault::BadCrc};
            // Limited to one use, so only the first answer of the next write is spoiled; in
            // badcrc1 start1 tick tick the first tick's write goes out twice and the second tick's
            // once, three kOutputs in all.
            rule.times = 1;
            sim.AddFault(rule);
        } else if (event == "heal") {
            sim.ClearFaults();
        } else {
            // An unknown word fails the case instead of being skipped, so a typing slip in the
            // events cannot pass silently.
            ADD_FAILURE() << "unknown event " << event;
        }
    }

    // Picks from the simulator's request log the function 6 writes to 1272, in the order they
    // arrived, repeats included; writes that never left a closed port are not there.
    std::vector<std::uint16_t> TestWrites() const
    {
        std::vector<std::uint16_t> writes;
        for (const SimRequest& r : sim.Log())
            if (r.function == 6 && r.reg == 1272)
                writes.push_back(r.value);
        return writes;
    }

    // Declared before link and test, since members are built in declaration order and link is made
    // from sim and sleeper.
    KvoSimulator sim;
    FakeSleeper sleeper;
    FakeKvoView view;
    std::unique_ptr<TKvoLink> link = MakeSimLink(sim, sleeper);
    // The test mode reads this through the lambda at each call, so lost and back change what it
    // sees without any other model state.
    bool connected = true;
    // Built last from the link, the connection callback and the view, after everything it refers
    // to.
    TKvoTestMode test{*link, [this] { return connected; }, view};
    // Each close, answer, signal and end result, and each tick action, in the order they happened.
    Lines answers;
};

TEST(KvoTestMode, CasesOfStartsTicksStopsLinkCloseAndSignal)
{
    for (const TestModeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new bench per case, so faults, the link state, the log and the close state never carry
        // over between cases.
        const auto bench = std::make_unique<TestModeBench>();
        std::istringstream events(c.events);
        // The stream splits the events at whitespace, so "tick*4" reaches Run as one word.
        for (std::string event; events >> event;)
            bench->Run(event);
        EXPECT_EQ(bench->view.log, c.log);
        EXPECT_EQ(bench->TestWrites(), c.writes);
        EXPECT_EQ(bench->test.State(), c.state);
        EXPECT_EQ(bench->test.StopOwed(), c.stopOwed);
        EXPECT_EQ(bench->answers, c.answers);
        EXPECT_EQ(bench->test.CloseState(), c.close);
        // Beyond the fields of the case, the fake view's unknown list must stay empty and its
        // dialogs be done: the close's question reaches the window only as an Ask action.
        EXPECT_TRUE(bench->view.unknown.empty());
        EXPECT_TRUE(bench->view.dialogs.Done()) << "the model asks nothing";
    }
}

}  // namespace
