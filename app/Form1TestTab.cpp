// The tab "TEST": the controller's two test modes and their stop, and the traffic LEDs.
#include <cstdio>

#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/ControlNames.h"
#include "app/Form1.h"
#include "model/KvoCommands.h"
#include "model/nastawy.h"
#include "controls/UxLED.h"

namespace {

constexpr std::uint16_t kTestRegister = 1272;
constexpr std::uint16_t kTestStop = 0x2000;
// Ticks between two tries of a stop that was not confirmed.
constexpr std::int32_t kStopRetryTicks = 5;
// Shown while a stop is owed: the controller may still drive its outputs.
constexpr const char* kTestStateLabel = "lbTestStan";

}  // namespace

QWidget* TForm1::BuildTestTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (auto [name, caption] : {std::pair{ctl::btnTEST1, "POBUDZENIE WYJŚĆ"},
                                 {ctl::btnTEST2, "SPRAWDZENIE TORÓW WE->WY"},
                                 {ctl::btnTestStop, "KONIEC TESTU"}}) {
        auto* b = Make<QToolButton>(name, page);
        b->setText(QString::fromUtf8(caption));
        b->setCheckable(true);
        b->setMinimumWidth(220);
        layout->addWidget(b);
    }
    auto* state = Make<QLabel>(kTestStateLabel, page);
    state->setText(QString::fromUtf8(
        "KVO może być nadal w trybie testu: czeka na potwierdzenie polecenia KONIEC TESTU"));
    state->setStyleSheet("color: red");
    state->setVisible(false);
    layout->addWidget(state);
    auto* ledRow = new QHBoxLayout;
    for (auto [led, name, caption] : {std::tuple{ctl::rec_Led, ctl::lbRecLed, "Rec"},
                                      {ctl::send_Led, ctl::lbSndLed, "Snd"}}) {
        auto* l = Make<QLabel>(name, page);
        l->setText(caption);
        l->setVisible(false);
        Make<TUxLED>(led, page)->setVisible(false);
        ledRow->addWidget(l);
    }
    layout->addLayout(ledRow);
    layout->addStretch(1);
    return page;
}

void TForm1::SetTestMode(std::uint8_t mode)
{
    if (mode == test_.mode)
        return;
    switch (mode) {
    case 0:
        Log("");
        break;
    case 1:
        Log("Polecenie: " + ControlText(ctl::btnTEST1));
        test_.missCounter = 2;
        test_.stopUnconfirmed = false;
        break;
    case 2:
        test_.missCounter = 2;
        test_.stopUnconfirmed = false;
        Log("Polecenie: " + ControlText(ctl::btnTEST2));
        break;
    case 3:
        test_.missCounter = 1;
        Log("Polecenie: " + ControlText(ctl::btnTestStop));
        break;
    default:
        break;
    }
    test_.mode = mode;
    test_.closeAfterTest = false;
    UpdateTestTab();
    if (mode != 0)
        testTimer_->start();
    else
        testTimer_->stop();
}

void TForm1::UpdateTestTab()
{
    const bool fromFile = kvo_->SectionsInFile[secTest] || debug_;
    // A load that hides the tab stops a running test (SetTestMode runs this again).
    if (!fromFile && (test_.mode == 1 || test_.mode == 2)) {
        SetTestMode(3);
        return;
    }
    // The tab stays while the controller may still be in test mode.
    const bool stopOwed = test_.mode == 3 && test_.stopOwed;
    const bool shown = fromFile || stopOwed;
    const bool wasActive = pageControl_->currentWidget() == Control(ctl::tsTEST);
    ShowTab(ctl::tsTEST, shown);
    if (shown) {
        SetControlChecked(ctl::btnTEST1, test_.mode == 1);
        SetControlChecked(ctl::btnTEST2, test_.mode == 2);
        SetControlChecked(ctl::btnTestStop, test_.mode == 3);
        SetControlVisible(kTestStateLabel, stopOwed);
    } else if (wasActive) {
        ActivateTab(ctl::tsKVO);
    }
}

void TForm1::ConnectTestTab()
{
    ConnectClicks({{ctl::btnTEST1, &TForm1::btnTEST1Click},
                   {ctl::btnTEST2, &TForm1::btnTEST2Click},
                   {ctl::btnTestStop, &TForm1::btnTestStopClick}});
    connect(testTimer_, &QTimer::timeout, this, [this] { TestTimerTimer(); });
    connect(countDownTimer_, &QTimer::timeout, this, [this] { SwitchOff_LEDS(); });
    countDownTimer_->start();
}

bool TForm1::WriteTestRegister(std::uint16_t value)
{
    return kvo_->Link().Write(kTestRegister, value);
}

bool TForm1::ConfirmTest(const char* button)
{
    return dialogs_.MessageBox("Czy na pewno rozpocząć " + ControlText(button) + " ?", "Włączanie testu",
                               TMsgButtons::YesNo) == TMsgResult::Yes;
}

void TForm1::StartTest(std::uint8_t mode, const char* button)
{
    // A click while a question is up does not ask again; only the asking click lets go.
    if (test_.mode != mode && !test_.buttonGuard) {
        test_.buttonGuard = true;
        if (ConfirmTest(button))
            SetTestMode(mode);
        test_.buttonGuard = false;
    }
    UpdateTestTab();
}

void TForm1::btnTEST1Click()
{
    StartTest(1, ctl::btnTEST1);
}

void TForm1::btnTEST2Click()
{
    StartTest(2, ctl::btnTEST2);
}

void TForm1::btnTestStopClick()
{
    if (test_.mode != 3) {
        SetTestMode(3);
        return;
    }
    // A stop that waits for its confirmation is tried again at the next tick; the button
    // stays down.
    test_.missCounter = 0;
    UpdateTestTab();
}

void TForm1::TestTimerTimer()
{
    if (test_.timerGuard)
        return;
    test_.timerGuard = true;
    bool closeNow = false;
    if (test_.mode == 1 || test_.mode == 2) {
        const bool outputs = test_.mode == 1;
        test_.stopOwed = true;
        if (WriteTestRegister(outputs ? 0x8000 : 0x4000))
            test_.missCounter = 2;
        else
            --test_.missCounter;
        if (test_.missCounter < 1) {
            Log(ControlText(outputs ? ctl::btnTEST1 : ctl::btnTEST2) +
                ", utrata komunikacji. Koniec testu.");
            // The controller may still drive its outputs: the stop goes out once it answers.
            SetTestMode(3);
        }
    } else if (test_.mode == 3) {
        closeNow = TestStopTick();
    }
    test_.timerGuard = false;
    // The window closes the normal way, which saves Kvo.ini.
    if (closeNow)
        close();
}

bool TForm1::TestStopTick()
{
    // Without the link the stop waits and goes out at the first tick after it is back.
    if (test_.stopOwed && !kvo_->Connected) {
        test_.missCounter = 0;
        return false;
    }
    if (--test_.missCounter > 0)
        return false;
    const TWriteOutcome outcome = WriteRegister(kvo_->Link(), kTestRegister, kTestStop);
    const std::string stop = ControlText(ctl::btnTestStop);
    const bool close = test_.closeAfterTest;
    if (outcome == TWriteOutcome::Confirmed)
        Log(test_.stopUnconfirmed ? stop + ", potwierdzone po odzyskaniu połączenia." : stop);
    else if (!test_.stopUnconfirmed)
        Log(stop + (outcome == TWriteOutcome::Failed
                        ? ", błąd zapisu polecenia."
                        : ", brak odpowiedzi: nie wiadomo, czy KVO zakończyło test."));
    if (outcome == TWriteOutcome::Confirmed || !test_.stopOwed) {
        test_.stopOwed = false;
        test_.stopUnconfirmed = false;
        SetTestMode(0);
        return close;
    }
    test_.stopUnconfirmed = true;
    test_.missCounter = kStopRetryTicks;
    test_.closeAfterTest = false;
    UpdateTestTab();
    // A close that waited asks now.
    return close;
}

bool TForm1::CloseWaitsForTest()
{
    // A running test is stopped first while the stop can go out; the window closes once the
    // stop is confirmed.
    const bool stopFirst =
        test_.mode == 1 || test_.mode == 2 || (test_.mode == 3 && !test_.stopUnconfirmed);
    if (stopFirst && (kvo_->Connected || !test_.stopOwed)) {
        SetTestMode(3);
        test_.closeAfterTest = true;
        return true;
    }
    if (!test_.stopOwed)
        return false;
    const std::string warning = "KVO może być nadal w trybie testu: nie potwierdziło polecenia KONIEC TESTU.";
    if (closingOnSignal_) {
        // Nobody may be there to answer a box: it is said where the signal came from.
        Log(warning);
        std::fprintf(stderr, "kvo: %s\n", warning.c_str());
        closedInTestMode_ = true;
        return false;
    }
    return dialogs_.MessageBox(warning + "\nCzy na pewno zamknąć program?", "Uwaga", TMsgButtons::YesNo) !=
           TMsgResult::Yes;
}

namespace {

// Counts the LED's Tag down by the timer's Tag and switches the LED off once it is spent.
void DecLedCountdown(TUxLED& led, const QObject& timer)
{
    if (!led.Status())
        return;
    int tag = led.property("Tag").toInt();
    if (tag > 0) {
        tag -= timer.property("Tag").toInt();
        led.setProperty("Tag", tag);
    }
    if (tag < 1)
        led.SetStatus(false);
}

}  // namespace

void TForm1::SwitchOff_LEDS()
{
    for (const char* led : {ctl::rec_Led, ctl::send_Led})
        DecLedCountdown(*static_cast<TUxLED*>(Control(led)), *countDownTimer_);
}
