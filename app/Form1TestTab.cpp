// The tab "TEST": the controller's two test modes and their stop, and the traffic LEDs.
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/ControlNames.h"
#include "model/KvoCommands.h"
#include "app/Form1.h"
#include "model/KvoTestMode.h"
#include "model/nastawy.h"
#include "controls/UxLED.h"

namespace {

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
        "KVO może być nadal w trybie testu: program czeka na potwierdzenie polecenia KONIEC TESTU"));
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

TTestState TForm1::TestMode() const
{
    return kvo_->TestMode().State();
}

void TForm1::ShowTestMode()
{
    UpdateTestTab();
    if (TestMode() != TTestState::Idle)
        testTimer_->start();
    else
        testTimer_->stop();
}

void TForm1::UpdateTestTab()
{
    TKvoTestMode& test = kvo_->TestMode();
    const bool fromFile = kvo_->SectionsInFile[secTest] || debug_;
    // A load that hides the tab stops a running test (ShowTestMode runs this again).
    if (!fromFile && test.Running()) {
        test.Stop();
        ShowTestMode();
        return;
    }
    // The tab stays while the controller may still be in test mode.
    const bool stopAwaited = test.StopAwaited();
    const bool shown = fromFile || stopAwaited;
    const bool wasActive = pageControl_->currentWidget() == Control(ctl::tsTEST);
    ShowTab(ctl::tsTEST, shown);
    if (shown) {
        SetControlChecked(ctl::btnTEST1, test.Runs(TTestKind::Outputs));
        SetControlChecked(ctl::btnTEST2, test.Runs(TTestKind::Paths));
        SetControlChecked(ctl::btnTestStop, test.StopPending());
        SetControlVisible(kTestStateLabel, stopAwaited);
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

bool TForm1::ConfirmTest(const char* button)
{
    return dialogs_.MessageBox("Czy na pewno rozpocząć " + ControlText(button) + " ?", "Włączanie testu",
                               TMsgButtons::YesNo) == TMsgResult::Yes;
}

void TForm1::StartTest(TTestKind kind, const char* button)
{
    // A click while a question is up does not ask again; only the asking click lets go.
    if (!kvo_->TestMode().Runs(kind) && !testButtonGuard_) {
        testButtonGuard_ = true;
        // Without the link nothing is sent: it says so instead of asking, and after the question
        // when the link ended while it was up.
        const bool confirmed = kvo_->Connected && ConfirmTest(button);
        if (!kvo_->Connected)
            kvo_->SayNotSent(ControlText(button), kNoLink);
        else if (confirmed)
            kvo_->TestMode().Start(kind);
        testButtonGuard_ = false;
    }
    ShowTestMode();
}

void TForm1::btnTEST1Click()
{
    StartTest(TTestKind::Outputs, ctl::btnTEST1);
}

void TForm1::btnTEST2Click()
{
    StartTest(TTestKind::Paths, ctl::btnTEST2);
}

void TForm1::btnTestStopClick()
{
    // A stop that waits for its confirmation is tried again at the next tick; the button stays
    // down.
    kvo_->TestMode().Stop();
    ShowTestMode();
}

void TForm1::TestTimerTimer()
{
    if (testTimerGuard_)
        return;
    testTimerGuard_ = true;
    const TCloseAction action = kvo_->TestMode().Tick();
    ShowTestMode();
    testTimerGuard_ = false;
    // The close's question, and the close, come from this step of the timer's own.
    if (CarryOutClose(action))
        close();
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
