// The tab "Zdarzenia": the shown event (Edit3 its number, Edit1/Edit2 its date and time, evEdit
// its cause browsed with evUpDown), the clocks of the controller (Edit5/Edit6) and of the PC
// (Edit7/Edit8) at the read, the 160 state boxes of the event and the report list.
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "model/ControlNames.h"
#include "app/Form1.h"
#include "app/Form1LayoutTools.h"
#include "model/EventReport.h"
#include "app/QtText.h"
#include "model/nastawy.h"

// Builds the events page. The state-box grid and the report list share one grid cell, so the list,
// when shown, covers the boxes.
QWidget* TForm1::BuildZdarzeniaTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = Make<QWidget>(ctl::pnlZdarzenia, page);
    top->setMinimumHeight(60);
    // The panel has no layout: its children are placed by setGeometry and moved by
    // pnlZdarzeniaResize.
    top->installEventFilter(this);
    ReadOnlyEdit(Make<QLineEdit>(ctl::Edit3, top))->setGeometry(4, 4, 110, 22);
    ReadOnlyEdit(Make<QLineEdit>(ctl::Edit1, top))->setGeometry(120, 4, 80, 22);
    ReadOnlyEdit(Make<QLineEdit>(ctl::Edit2, top))->setGeometry(206, 4, 80, 22);
    ReadOnlyEdit(Make<QLineEdit>(ctl::evEdit, top))->setGeometry(4, 32, 500, 22);
    auto* upDown = Make<QSpinBox>(ctl::evUpDown, top);
    // Wrapping lets the arrows step past either end. Only the direction of a step is used, not the
    // value itself.
    upDown->setWrapping(true);
    upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    upDown->setFixedWidth(18);
    upDown->setGeometry(506, 32, 18, 22);
    // Edit13 stays hidden; evUpDownChangingEx writes the step's old position into it.
    ReadOnlyEdit(Make<QLineEdit>(ctl::Edit13, top))->setVisible(false);
    auto* list = Make<QPushButton>(ctl::btnListaZdarzen, top);
    list->setText(QString::fromUtf8("Lista zdarzeń"));
    list->setGeometry(400, 4, 100, 24);
    connect(list, &QPushButton::clicked, this, [this] { btnListaZdarzenClick(); });
    // The up-down tells the step by the position it leaves and the one it takes.
    connect(upDown, &QSpinBox::valueChanged, this, [this, position = upDown->value()](int value) mutable {
        const int old = position;
        position = value;
        evUpDownChangingEx(old, value);
    });
    layout->addWidget(top);

    auto* clocks = new QHBoxLayout;
    clocks->addWidget(new QLabel("KVO:", page));
    clocks->addWidget(ReadOnlyEdit(Make<QLineEdit>(ctl::Edit5, page)));
    clocks->addWidget(ReadOnlyEdit(Make<QLineEdit>(ctl::Edit6, page)));
    clocks->addWidget(new QLabel("PC:", page));
    clocks->addWidget(ReadOnlyEdit(Make<QLineEdit>(ctl::Edit7, page)));
    clocks->addWidget(ReadOnlyEdit(Make<QLineEdit>(ctl::Edit8, page)));
    layout->addLayout(clocks);

    auto* stack = new QWidget(page);
    auto* stackLayout = new QGridLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(stack);
    scroll->setWidgetResizable(true);
    auto* states = new QWidget;
    auto* grid = new QGridLayout(states);
    grid->setVerticalSpacing(0);
    // Each column holds 40 boxes. Box i goes to row (i-1)%40 and grid column 2*((i-1)/40), with
    // its number label beside it. Example: i = 41 gives row 0 and columns 2 and 3; i = 160 gives
    // row 39 and columns 6 and 7.
    for (int i = 1; i <= ctl::StateBits; ++i) {
        auto* box = Make<QCheckBox>(ctl::EventStateBox(i), states);
        box->setEnabled(false);
        auto* label = Make<QLabel>(ctl::EventStateLabel(i), states);
        label->setText(QString::number(i));
        const int column = (i - 1) / 40;
        const int row = (i - 1) % 40;
        grid->addWidget(box, row, column * 2);
        grid->addWidget(label, row, column * 2 + 1, Qt::AlignLeft);
    }
    // Only the label columns stretch, so each box stays next to its number.
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column * 2 + 1, 1);
    scroll->setWidget(states);
    stackLayout->addWidget(scroll, 0, 0);
    // The list stays hidden until btnListaZdarzenClick shows it over the state boxes.
    auto* report = Make<QListWidget>(ctl::lboxZdarzenia, stack);
    // A monospaced font keeps the report's columns aligned.
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    report->setFont(fixed);
    report->setVisible(false);
    // Enter or a double click picks a line.
    connect(report, &QListWidget::itemActivated, this, [this] { ShowEventFromList(); });
    stackLayout->addWidget(report, 0, 0);
    layout->addWidget(stack, 1);
    return page;
}

void TForm1::ClearEventList()
{
    static_cast<QListWidget*>(Control(ctl::lboxZdarzenia))->clear();
}

// Keeps the list button 109 px from the panel's right edge and widens evEdit up to the up-down,
// with a floor of 10 px. Example: with a panel 600 wide, evEdit at x 4 and an up-down 18 wide,
// evEdit becomes 568 wide and the up-down moves to x 574.
void TForm1::pnlZdarzeniaResize()
{
    QWidget* panel = Widget(ctl::pnlZdarzenia);
    QWidget* list = Widget(ctl::btnListaZdarzen);
    QWidget* edit = Widget(ctl::evEdit);
    QWidget* upDown = Widget(ctl::evUpDown);
    list->move(panel->width() - 109, list->y());
    edit->resize(std::max(10, panel->width() - edit->x() - upDown->width() - 10), edit->height());
    upDown->move(edit->x() + edit->width() + 2, edit->y());
}

void TForm1::SetEventList(const std::vector<std::string>& lines)
{
    auto* list = static_cast<QListWidget*>(Control(ctl::lboxZdarzenia));
    list->clear();
    for (const std::string& line : lines)
        list->addItem(Q(line));
}

// Focus moves only to a control that exists, is visible and accepts focus; otherwise nothing
// happens.
void TForm1::FocusControl(std::string_view name)
{
    QWidget* widget = Widget(name);
    if (widget && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus)
        widget->setFocus();
}

void TForm1::ConnectEventsMenu()
{
    ConnectClicks({{ctl::miOdczytRejestruZKvo, &TForm1::miOdczytRejestruZKvoClick},
                      {ctl::miOpenRzFile, &TForm1::miOpenRzFileClick},
                      {ctl::miRzSaveAs, &TForm1::miRzSaveAsClick}});
}

void TForm1::miOdczytRejestruZKvoClick()
{
    // The events tab is activated only when the current device view shows it.
    kvo_->ReadEventRegister();
    if (ControlVisible(ctl::tsZdarzenia))
        ActivateTab(ctl::tsZdarzenia);
}

void TForm1::miOpenRzFileClick()
{
    // Polling is paused for the dialog and the load. On a cancel or a failed load, the timer is
    // set back to its earlier state.
    const bool polling = timer1_->isActive();
    timer1_->stop();
    SetStatusText(1, "");
    std::string name;
    if (!dialogs_.OpenFileDialog("Text files (*.dat)|*.dat", name)) {
        SetPollTimer(polling);
        return;
    }
    // A file that does not load changes nothing, the link included.
    std::string err;
    if (!kvo_->LoadEventsFromFile(name, err)) {
        dialogs_.MessageBox(err, "Błąd", TMsgButtons::Ok);
        SetPollTimer(polling);
        return;
    }
    // The file replaces the register of the controller: the link is closed and the poll timer,
    // which runs only while connected, stays stopped.
    CloseConnection();
    UpdateViewForDeviceType();
    if (ControlVisible(ctl::tsZdarzenia))
        ActivateTab(ctl::tsZdarzenia);
}

void TForm1::miRzSaveAsClick()
{
    SetStatusText(1, "");
    std::string name;
    if (!dialogs_.SaveFileDialog("Text files (*.dat)|*.dat", name))
        return;
    // The chosen name up to its first '.', with ".dat", in the folder chosen.
    const std::filesystem::path chosen(name);
    const std::string base = chosen.filename().string();
    const std::string target = (chosen.parent_path() / (base.substr(0, base.find('.')) + ".dat")).string();
    // The dialog confirmed only the name it returned.
    if (!kvo_->SaveTarget().MayWrite(target, name))
        return;
    std::string err;
    if (!kvo_->SaveEventsToFile(target, err))
        dialogs_.MessageBox(err + "\r\nDane nie zostały zapisane", "Błąd zapisu", TMsgButtons::Ok);
}

void TForm1::btnListaZdarzenClick()
{
    if (!kvo_->HasEvents())
        return;
    SetControlVisible(ctl::lboxZdarzenia, true);
    FocusControl(ctl::lboxZdarzenia);
}

// Rows before EventReportHeaderLines are header lines and are ignored. Only when the model accepts
// the picked line is the list hidden and focus returned to the up-down.
void TForm1::ShowEventFromList()
{
    auto* list = static_cast<QListWidget*>(Control(ctl::lboxZdarzenia));
    const int row = list->currentRow();
    if (row < EventReportHeaderLines || !kvo_->ShowEventFromList(S(list->item(row)->text())))
        return;
    list->setVisible(false);
    FocusControl(ctl::evUpDown);
}

// Example: a step from 5 to 4 calls NextEventBit; a step from 4 to 5 calls PrevEventBit. Equal
// values count as next.
void TForm1::evUpDownChangingEx(int position, int newValue)
{
    SetControlText(ctl::Edit13, std::to_string(position));
    if (position >= newValue)
        kvo_->NextEventBit();
    else
        kvo_->PrevEventBit();
}
