// The tabs "Bieżące" (the 160 state boxes of the current state) and "Sterowanie" (the commands
// of the automatic function, PPZ, breakers and generator sets).
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/ControlNames.h"
#include "app/Form1.h"
#include "app/QtText.h"
#include "controls/HBCheckBox.h"
#include "controls/RadioGroup.h"

QWidget* TForm1::BuildBiezaceTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* scroll = new QScrollArea(page);
    auto* panel = Make<QWidget>(ctl::pnlBiezace, nullptr);
    panel->setMinimumSize(8 * 102 + 8, 2 * 209 + 10);
    scroll->setWidget(panel);
    layout->addWidget(scroll);
    return page;
}

void TForm1::CreateStateCheckBoxes()
{
    QWidget* panel = Widget(ctl::pnlBiezace);
    for (int i = 0; i < ctl::StateBits; ++i) {
        const std::string name = ctl::StateBox(i + 1);
        auto* box = Make<THBCheckBox>(name, panel);
        const int column = (i / 10) % 8;
        const int block = (i / 10) / 8;
        const int row = i % 10;
        box->move(4 + 102 * column, 5 + 209 * block + 19 * row);
        box->SetCaption(Q(name));
        box->resize(100, 17);
        box->SetReadOnly(true);
    }
}

QWidget* TForm1::BuildSterowanieTab()
{
    auto* tab = new QWidget;
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(tab);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    tabLayout->addWidget(scroll);
    auto* page = new QWidget;
    page->setMinimumHeight(520);
    scroll->setWidget(page);
    auto* layout = new QGridLayout(page);
    auto button = [this](QWidget* parent, const std::string& name, const char* caption) {
        auto* b = Make<QPushButton>(name, parent);
        b->setText(QString::fromUtf8(caption));
        return b;
    };
    auto* automat = Make<QGroupBox>(ctl::pnlAutomat, page);
    automat->setTitle("AUTOMAT");
    auto* automatLayout = new QVBoxLayout(automat);
    for (auto [name, caption] : {std::pair{ctl::btnOdstaw1, "odstaw z SSiN"},
                                 {ctl::btnDostaw1, "dostaw z SSiN"}, {ctl::btnZablokuj, "zablokuj"},
                                 {ctl::btnOdblokuj1, "odblokuj"}, {ctl::btnKasowanie, "kasowanie Up"}})
        automatLayout->addWidget(button(automat, name, caption));
    automatLayout->addStretch(1);

    auto* ppz = Make<QGroupBox>(ctl::pnlPPZ, page);
    ppz->setTitle("START PPZ");
    auto* ppzLayout = new QVBoxLayout(ppz);
    for (int i = 1; i <= ctl::CommandSlots; ++i)
        ppzLayout->addWidget(button(ppz, ctl::PpzButton(i), ""));
    ppzLayout->addStretch(1);

    auto* breakers = Make<QGroupBox>(ctl::pnlWylaczniki, page);
    auto* breakerLayout = new QGridLayout(breakers);
    auto* breakerHdr = Make<QLabel>(ctl::lbWylacznikiHdr, breakers);
    breakerHdr->setText(QString::fromUtf8("WYŁĄCZNIKI "));
    breakerLayout->addWidget(breakerHdr, 0, 0, 1, 2);
    auto* breakerNote = new QLabel(QString::fromUtf8(
        "Dostępne gdy operator jest ZALOGOWANY a automat ODSTAWIONY lub ZABLOKOWANY trwale"), breakers);
    breakerNote->setWordWrap(true);
    breakerLayout->addWidget(breakerNote, 1, 0, 1, 2);
    for (int i = 1; i <= ctl::CommandSlots; ++i) {
        breakerLayout->addWidget(button(breakers, ctl::BreakerCloseButton(i), ""), i + 1, 0);
        breakerLayout->addWidget(button(breakers, ctl::BreakerOpenButton(i), ""), i + 1, 1);
    }
    auto impulseGroup = [this](QWidget* parent, const char* name) {
        auto* group = Make<TRadioGroup>(name, parent);
        auto* groupLayout = new QVBoxLayout(group);
        auto* once = new QRadioButton(QString::fromUtf8("impuls jednokrotny"), group);
        auto* repeat = new QRadioButton(QString::fromUtf8("powtarzanie impulsów"), group);
        once->setChecked(true);
        groupLayout->addWidget(once);
        groupLayout->addWidget(repeat);
        return group;
    };
    breakerLayout->addWidget(impulseGroup(breakers, ctl::rgRodzajImpulsu), 12, 0, 1, 2);
    breakerLayout->setRowStretch(13, 1);

    auto* generators = Make<QGroupBox>(ctl::pnlAgregaty, page);
    auto* generatorLayout = new QVBoxLayout(generators);
    auto* generatorHdr = Make<QLabel>(ctl::lbAgregatyHdr, generators);
    generatorHdr->setText(QString::fromUtf8("AGREGATY PRĄDOTWÓRCZE"));
    generatorLayout->addWidget(generatorHdr);
    generatorLayout->addWidget(
        new QLabel(QString::fromUtf8("Dostępne gdy zalogowany jest użytkownik OPERATOR"), generators));
    generatorLayout->addWidget(button(generators, ctl::btnApImpStart, "AP imp start"));
    generatorLayout->addWidget(button(generators, ctl::btnApImpStop, "AP imp stop"));
    generatorLayout->addWidget(impulseGroup(generators, ctl::rgAgregatRodzajImpulsu));
    generatorLayout->addStretch(1);

    layout->addWidget(automat, 0, 0);
    layout->addWidget(ppz, 0, 1);
    layout->addWidget(breakers, 0, 2);
    layout->addWidget(generators, 0, 3);
    layout->setColumnStretch(2, 1);
    return tab;
}
