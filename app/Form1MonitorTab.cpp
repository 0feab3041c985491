// The tab "Ustawienia KVO": the clocks of the controller and of the PC, and the odst/odbl signal.
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/ControlNames.h"
#include "app/QtText.h"
#include "app/Form1.h"
#include "app/Form1LayoutTools.h"
#include "model/nastawy.h"
#include "platform/DateTime.h"

// Shows the controller's date and time in row 0 and the PC's in row 1, all in read-only fields.
// Below them are the time-setting button and the group holding the odst/odbl button. The fields
// are filled by PollMonitor, not here.
QWidget* TForm1::BuildMonitorTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* content = Make<QWidget>(ctl::pnlMonitor, page);
    auto* contentLayout = new QVBoxLayout(content);
    auto* clock = new QGroupBox(QString::fromUtf8("Data i czas"), content);
    auto* grid = new QGridLayout(clock);
    grid->addWidget(new QLabel("KVO", clock), 0, 0);
    grid->addWidget(ReadOnlyEdit(Make<QLineEdit>(ctl::Edit9, clock)), 0, 1);
    grid->addWidget(ReadOnlyEdit(Make<QLineEdit>(ctl::Edit10, clock)), 0, 2);
    grid->addWidget(new QLabel("PC", clock), 1, 0);
    grid->addWidget(ReadOnlyEdit(Make<QLineEdit>(ctl::edPcDate, clock)), 1, 1);
    grid->addWidget(ReadOnlyEdit(Make<QLineEdit>(ctl::edPcTime, clock)), 1, 2);
    auto* sendTime = Make<QPushButton>(ctl::btnSendTime, clock);
    sendTime->setText("Ustaw czas");
    grid->addWidget(sendTime, 2, 1);
    contentLayout->addWidget(clock);

    auto* signal = Make<QGroupBox>(ctl::grpOdstOdbl, content);
    signal->setTitle(QString::fromUtf8("Załączenie sygnału w sytuacjach awarii systemu"));
    auto* signalLayout = new QHBoxLayout(signal);
    auto* signalLabel = Make<QLabel>(ctl::lbOdstOdbl2, signal);
    signalLabel->setText("odst/odbl z systemu");
    auto* signalButton = Make<QPushButton>(ctl::btnOdstOdbl, signal);
    signalButton->setText(QString::fromUtf8("Załącz"));
    signalLayout->addWidget(signalLabel);
    signalLayout->addWidget(signalButton);
    signalLayout->addStretch(1);
    contentLayout->addWidget(signal);
    connect(sendTime, &QPushButton::clicked, this, [this] { btnSendTimeClick(); });
    connect(signalButton, &QPushButton::clicked, this, [this] { btnOdstOdblClick(); });
    contentLayout->addStretch(1);
    layout->addWidget(content);
    return page;
}

// Reads Connected before ReadClock, so the value returned is the connection state at the start of
// this poll. The return value does not depend on whether the clock read succeeded.
bool TForm1::PollMonitor()
{
    const bool polled = kvo_->Connected;
    std::string date;
    std::string time;
    const bool read = kvo_->ReadClock(date, time);
    // On a failed read the controller fields show hash placeholders instead of keeping stale
    // values.
    SetControlText(ctl::Edit9, read ? date : "##-##-##");
    SetControlText(ctl::Edit10, read ? time : "##:##:##");
    // The PC fields are refreshed on every poll, connected or not, as year-month-day and 24-hour
    // hours:minutes:seconds.
    const QDateTime now = QDateTime::currentDateTime();
    SetControlText(ctl::edPcDate, S(now.toString("yyyy-MM-dd")));
    SetControlText(ctl::edPcTime, S(now.toString("hh:mm:ss")));
    return polled;
}

void TForm1::btnSendTimeClick()
{
    // Only an Ok answer sends anything. The time sent is the PC's current time, taken when the
    // user confirms, not the value shown in the fields.
    if (dialogs_.MessageBox("Zmienić datę i czas w urządzeniu?", "Potwierdź", TMsgButtons::OkCancel) ==
        TMsgResult::Ok)
        kvo_->SendTimeToDevice(platform::DecodeDateTime(platform::Now()));
}

void TForm1::btnOdstOdblClick()
{
    // As with the clock, Cancel sends nothing.
    if (dialogs_.MessageBox("Załączyć sygnał \"odst/odbl z systemu\" ?", "Potwierdź",
                            TMsgButtons::OkCancel) == TMsgResult::Ok)
        kvo_->SendOdstOdblSignal();
}
