// The tab "TEST": the controller's two test modes and their stop.
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ControlNames.h"
#include "app/Form1.h"
#include "app/nastawy.h"
#include "controls/UxLED.h"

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
        break;
    case 2:
        test_.missCounter = 2;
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
    const bool shown = kvo_->SectionsInFile[secTest] || debug_;
    const bool wasActive = pageControl_->currentWidget() == Control(ctl::tsTEST);
    ShowTab(ctl::tsTEST, shown);
    if (shown) {
        SetControlChecked(ctl::btnTEST1, test_.mode == 1);
        SetControlChecked(ctl::btnTEST2, test_.mode == 2);
        SetControlChecked(ctl::btnTestStop, test_.mode == 3);
    } else if (wasActive) {
        ActivateTab(ctl::tsKVO);
    }
}
