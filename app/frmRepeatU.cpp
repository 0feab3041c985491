/*
 * Runs a repeated command without blocking. Start sends once and starts a timer that ticks at
 * least every 100 ms. Tick sends again once interval_ has passed since the last send, and between
 * sends it only checks alive_. SendOnce counts Confirmed and Unconfirmed steps and shows the
 * reason of a Skipped one. Stop clears alive_ and send_, which Running reads; cancelling, hiding
 * and a new Start all stop the run first.
 */
#include "app/frmRepeatU.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "app/QtText.h"

namespace {

// How often a repetition looks whether it may go on.
constexpr int kCheckStep = 100;

}  // namespace

TfrmRepeat::TfrmRepeat(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmRepeat");
    setWindowTitle("Powtarzanie polecenia");
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    resize(450, 175);
    auto* layout = new QGridLayout(this);
    lbTytul_ = new QLabel(this);
    lbTytul_->setObjectName("lbTytul");
    QFont big = lbTytul_->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    lbTytul_->setFont(big);
    lbPolecenie_ = new QLabel(this);
    lbPolecenie_->setObjectName("lbPolecenie");
    lbPolecenie_->setStyleSheet("color: blue");
    lbPowod_ = new QLabel(this);
    lbPowod_->setObjectName("lbPowod");
    lbPowod_->setStyleSheet("color: #c00000");
    lbPowod_->setWordWrap(true);
    lbLicznik_ = new QLabel("0", this);
    lbLicznik_->setObjectName("lbLicznik");
    lbBezPotwierdzenia_ = new QLabel("0", this);
    lbBezPotwierdzenia_->setObjectName("lbBezPotwierdzenia");
    btnCancel_ = new QPushButton("Przerwij", this);
    btnCancel_->setObjectName("btnCancel");
    layout->addWidget(lbTytul_, 0, 0, 1, 2);
    layout->addWidget(lbPolecenie_, 1, 0, 1, 2);
    layout->addWidget(lbPowod_, 2, 0, 1, 2);
    layout->addWidget(new QLabel(QString::fromUtf8("Licznik poleceń"), this), 3, 0);
    layout->addWidget(lbLicznik_, 3, 1);
    layout->addWidget(new QLabel(QString::fromUtf8("Bez potwierdzenia"), this), 4, 0);
    layout->addWidget(lbBezPotwierdzenia_, 4, 1);
    layout->addWidget(btnCancel_, 5, 1, Qt::AlignRight);
    // The window starts with the wording for a sent step and the reason line hidden.
    ShowWaiting({});
    connect(btnCancel_, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void TfrmRepeat::Start(const QString& text, std::function<bool()> alive,
                       std::function<TRepeatStep(std::string& why)> send)
{
    // A run still going is ended before the new callbacks replace it.
    Stop();
    lbPolecenie_->setText(text);
    ShowWaiting({});
    SetCount(0);
    unconfirmed_ = 0;
    lbBezPotwierdzenia_->setText("0");
    alive_ = std::move(alive);
    send_ = std::move(send);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    show();
    // The timer ticks at the shorter of 100 ms and the interval. A dead alive_ therefore ends the
    // window within 100 ms, while sinceSend_ still decides when to send; with a 50 ms interval it
    // ticks every 50 ms.
    timer_->start(std::min(kCheckStep, interval_));
    SendOnce();
}

void TfrmRepeat::Stop()
{
    timer_->stop();
    alive_ = nullptr;
    send_ = nullptr;
}

void TfrmRepeat::SetCount(std::int32_t count)
{
    count_ = count;
    lbLicznik_->setText(QString::number(count));
}

void TfrmRepeat::SetInterval(int milliseconds)
{
    // Zero or a negative value becomes 1 ms, so the timer in Start always gets a positive period.
    interval_ = std::max(1, milliseconds);
}

void TfrmRepeat::btnCancelClick()
{
    Stop();
    // Closing hides the window, so hideEvent calls Stop a second time, which only repeats the
    // clearing.
    close();
}

void TfrmRepeat::hideEvent(QHideEvent* event)
{
    // Any hiding, including a close from the window's title bar, ends the run, so the timer never
    // keeps sending for a hidden window.
    Stop();
    QDialog::hideEvent(event);
}

void TfrmRepeat::Tick()
{
    // sinceSend_ was started by the previous SendOnce. Until the interval is up, a tick only
    // checks whether the run may go on.
    if (sinceSend_.elapsed() < interval_) {
        if (alive_ && !alive_())
            btnCancelClick();
        return;
    }
    SendOnce();
}

void TfrmRepeat::SendOnce()
{
    // A null alive_ (after Stop) or a false one closes the window instead of sending.
    if (!alive_ || !alive_()) {
        btnCancelClick();
        return;
    }
    // The interval counts from the start of this send even when the step is skipped, so a skipped
    // step waits a full interval before the next try.
    sinceSend_.start();
    std::string why;
    const TRepeatStep step = send_(why);
    // Only a Skipped step shows its reason; any other outcome clears the reason an earlier skip
    // left.
    ShowWaiting(step == TRepeatStep::Skipped ? Q(why) : QString());
    switch (step) {
    case TRepeatStep::Confirmed:
        SetCount(count_ + 1);
        break;
    case TRepeatStep::Unconfirmed:
        lbBezPotwierdzenia_->setText(QString::number(++unconfirmed_));
        break;
    case TRepeatStep::Skipped:
        break;
    }
}

void TfrmRepeat::ShowWaiting(const QString& why)
{
    // The title switches between the running and the held wording, and the reason line is shown
    // only when there is a reason.
    const char* title = why.isEmpty() ? "Wykonuję polecenie:" : "Wstrzymuję polecenie:";
    lbTytul_->setText(QString::fromUtf8(title));
    lbPowod_->setText(why.isEmpty() ? QString() : QString::fromUtf8("Nie wysłano: ") + why);
    lbPowod_->setVisible(!why.isEmpty());
}

