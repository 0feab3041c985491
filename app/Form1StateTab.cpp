// The tabs "Bieżące" (the 160 state boxes of the current state) and "Sterowanie" (the commands
// of the automatic function, PPZ, breakers and generator sets).
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include "model/ControlNames.h"
#include "app/Form1.h"
#include "model/KvoCommands.h"
#include "app/QtText.h"
#include "app/frmRepeatU.h"
#include "model/nastawy.h"
#include "controls/HBCheckBox.h"
#include "controls/RadioGroup.h"

namespace {

// The index of the checked radio button of a group, -1 when none is.
int ItemIndex(const QObject* group)
{
    // Only direct children are counted, in child order. impulseGroup creates the single-impulse
    // button before the repeat button, so index 1 means repeat.
    const QList<QRadioButton*> items = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return i;
    return -1;
}

}  // namespace

// The panel starts empty; CreateStateCheckBoxes adds the boxes later. Its minimum size is 8 × 102
// + 8 by 2 × 209 + 10, which fits eight columns in two blocks of ten rows. The scroll area is not
// widget-resizable, so the panel keeps that size and scrolls.
QWidget* TForm1::BuildBiezaceTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* scroll = new QScrollArea(page);
    auto* panel = Make<QWidget>(ctl::pnlBiezace, nullptr);
    panel->setMinimumSize(8 * 102 + 8, 2 * 209 + 10);
    scroll->setWidget(panel);
    layout->addWidget(scroll);
    OnTabShown(page, &TForm1::tsBiezaceShow);
    return page;
}

// Needs pnlBiezace, so it must run after BuildTabs. Box i goes to column (i / 10) % 8, block (i /
// 10) / 8 and row i % 10. For example, i = 93 gives column 1, block 1 and row 3, at (106, 5 + 209
// + 57 = 271). Only the first 160 boxes fall inside the panel's minimum size.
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
        // Each caption is the box's own name, and the box is read-only, so it only shows state.
        box->SetCaption(Q(name));
        box->resize(100, 17);
        box->SetReadOnly(true);
    }
}

// Places four groups in one grid row: automat, PPZ, breakers and generators. Only the breakers
// column stretches. The page has a minimum height of 520, so the scroll area scrolls on small
// windows.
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
        // Breaker rows start at grid row 2, below the header and the note. The radio group at row
        // 12 stays clear of them only while CommandSlots is at most 10.
        breakerLayout->addWidget(button(breakers, ctl::BreakerCloseButton(i), ""), i + 1, 0);
        breakerLayout->addWidget(button(breakers, ctl::BreakerOpenButton(i), ""), i + 1, 1);
    }
    // The single-impulse button starts checked, so ItemIndex reads 0 until the user picks repeat.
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

    // These buttons are found by the names given to them above.
    ConnectClicks({{ctl::btnOdstaw1, &TForm1::btnOdstaw1Click},
                   {ctl::btnDostaw1, &TForm1::btnDostaw1Click},
                   {ctl::btnOdblokuj1, &TForm1::btnOdblokuj1Click},
                   {ctl::btnZablokuj, &TForm1::btnZablokujClick},
                   {ctl::btnKasowanie, &TForm1::btnKasowanieClick}});
    // The lambda keeps a reference to the element, so the storage returned by CommandButtons()
    // must outlive the buttons.
    for (const TCommandButton& command : CommandButtons())
        connect(static_cast<QPushButton*>(Control(command.button)), &QPushButton::clicked, this,
                [this, &command] { CommandButtonClick(command); });
    OnTabShown(tab, &TForm1::tsSterowanieShow);
    return tab;
}

// Runs show each time this page becomes the current tab. It does nothing while kvo_ is still null,
// and it needs pageControl_ to exist already.
void TForm1::OnTabShown(QWidget* page, void (TForm1::*show)())
{
    connect(pageControl_, &QTabWidget::currentChanged, this, [this, page, show] {
        if (kvo_ && pageControl_->currentWidget() == page)
            (this->*show)();
    });
}

// Controls that are not check controls are skipped. The two system colours are first replaced with
// this box's palette colours, the button face or the disabled text colour, then passed to
// SetColor.
void TForm1::SetControlColor(std::string_view name, std::uint32_t color)
{
    auto* box = qobject_cast<TUxXPCustomCheckControl*>(Control(name));
    if (!box)
        return;
    if (color == clBtnFace)
        color = FromQColor(box->palette().color(QPalette::Button));
    else if (color == clGrayText)
        color = FromQColor(box->palette().color(QPalette::Disabled, QPalette::WindowText));
    box->SetColor(color);
}

void TForm1::StartRepetition(const std::string& text, std::function<bool()> alive,
                             std::function<TRepeatStep(std::string& why)> send)
{
    // The repetition also ends with the main window.
    frmRepeat_->Start(Q(text), [this, alive = std::move(alive)] { return isVisible() && alive(); },
                      std::move(send));
}

// The current state is marked invalid before it is shown, so each visit to the tab starts from
// fresh data.
void TForm1::tsBiezaceShow()
{
    kvo_->CurrentStateValid = false;
    kvo_->ShowCurrentState();
}

void TForm1::tsSterowanieShow()
{
    kvo_->StateWordsValid = false;
    kvo_->UpdateControlPanel();
}

// With disableFirst, the button is disabled before the dialog, so it can't be pressed again while
// the question is open. A Yes leaves it disabled, and a No enables it again. Kasowanie passes
// false, so it is never disabled, and a No only re-enables an already enabled button.
void TForm1::AutomatClick(const char* button, const char* command, bool (TKvo::*send)(), bool disableFirst)
{
    if (disableFirst)
        SetControlEnabled(button, false);
    if (dialogs_.MessageBox(fmt::sprintf("Czy na pewno chcesz wysłać polecenie '%s' ?", command),
                            "Potwierdź polecenie", TMsgButtons::YesNo) == TMsgResult::Yes)
        (*kvo_.*send)();  // the button stays disabled until a poll enables it
    else
        SetControlEnabled(button, true);
}

void TForm1::btnOdstaw1Click() { AutomatClick(ctl::btnOdstaw1, "ODSTAW", &TKvo::SendOdstaw, true); }
void TForm1::btnDostaw1Click() { AutomatClick(ctl::btnDostaw1, "DOSTAW", &TKvo::SendDostaw, true); }
void TForm1::btnOdblokuj1Click() { AutomatClick(ctl::btnOdblokuj1, "ODBLOKUJ", &TKvo::SendOdblokuj, true); }
void TForm1::btnZablokujClick() { AutomatClick(ctl::btnZablokuj, "ZABLOKUJ", &TKvo::SendZablokuj, true); }
void TForm1::btnKasowanieClick()
{
    AutomatClick(ctl::btnKasowanie, "KASOWANIE Up", &TKvo::SendKasowanie, false);
}

// Repeat is asked for only when the command has a radio group and that group's second button,
// repeat, is checked. With no group, or with single impulse chosen, repeat is false.
void TForm1::CommandButtonClick(const TCommandButton& command)
{
    const bool repeat = command.repeatGroup && ItemIndex(Control(command.repeatGroup)) == 1;
    kvo_->SendCommand(command.reg, command.value, command.button, repeat);
}
