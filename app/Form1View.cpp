// The main window's controls as the device model reaches them, by name. Each property is read
// and written through the first control kind of its list that the control is.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>

#include "app/Form1.h"
#include "model/ControlNames.h"
#include "app/QtText.h"
#include "model/nastawy.h"
#include "controls/ExtMemo.h"
#include "controls/HBEdit.h"
#include "controls/UxXPCheckCtrls.h"
#include "platform/SysUtils.h"

namespace {

// Calls f with the object as the first of Kinds that it is; False when it is none of them.
template <class... Kinds, class F>
bool Visit(QObject* object, F&& f)
{
    // The null pointer of each kind only carries the type; qobject_cast tests the object against
    // it, and f runs only on a match.
    auto as = [&]<class Kind>(Kind*) {
        if (auto* typed = qobject_cast<Kind*>(object)) {
            f(typed);
            return true;
        }
        return false;
    };
    // The fold over || stops at the first kind that matches, so an object that is several of Kinds
    // gets only the earliest one's handling; a null object matches none and gives False.
    return (as(static_cast<Kinds*>(nullptr)) || ...);
}

// Text of each kind that has one.
QString TextOf(QAction* a) { return a->text(); }
// In the Visit lists this kind comes before QAbstractButton, so it is the one used when an object
// is both.
QString TextOf(TUxXPCustomCheckControl* c) { return c->Caption(); }
QString TextOf(QAbstractButton* b) { return b->text(); }
QString TextOf(QLabel* l) { return l->text(); }
QString TextOf(QLineEdit* e) { return e->text(); }
QString TextOf(QComboBox* c) { return c->currentText(); }
QString TextOf(QSpinBox* s) { return s->cleanText(); }
QString TextOf(QGroupBox* g) { return g->title(); }
QString TextOf(QPlainTextEdit* m)
{
    // The raw text keeps non-breaking spaces, which toPlainText turns into blanks.
    QString text = m->document()->toRawText();
    // toRawText puts a paragraph separator between blocks; turning them into '\n' gives the lines
    // back as ordinary line breaks.
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void SetTextOf(QAction* a, const QString& t) { a->setText(t); }
void SetTextOf(TUxXPCustomCheckControl* c, const QString& t) { c->SetCaption(t); }
void SetTextOf(QAbstractButton* b, const QString& t) { b->setText(t); }
void SetTextOf(QLabel* l, const QString& t) { l->setText(t); }
void SetTextOf(THBEdit* e, const QString& t) { e->SetTextA(t); }
void SetTextOf(QLineEdit* e, const QString& t) { e->setText(t); }
void SetTextOf(QComboBox* c, const QString& t)
{
    // An editable box takes any text; a fixed list can only select, and findText gives -1 for text
    // not in it, which setCurrentIndex turns into no selection.
    if (c->isEditable())
        c->setCurrentText(t);
    else
        c->setCurrentIndex(c->findText(t));
}
void SetTextOf(QSpinBox* s, const QString& t)
{
    // Text that is not an integer leaves the spin box's value as it was.
    int number = 0;
    if (platform::TryStrToInt(S(t), number))
        s->setValue(number);
}
void SetTextOf(QGroupBox* g, const QString& t) { g->setTitle(t); }
// "\r\n" line ends become "\n", so no carriage returns reach the editor.
void SetTextOf(QPlainTextEdit* m, const QString& t) { m->setPlainText(QString(t).replace("\r\n", "\n")); }

bool IsChecked(QAction* a) { return a->isChecked(); }
bool IsChecked(TUxXPCustomCheckControl* c) { return c->Checked(); }
bool IsChecked(QAbstractButton* b) { return b->isChecked(); }
void SetCheckedOf(QAction* a, bool v) { a->setChecked(v); }
void SetCheckedOf(TUxXPCustomCheckControl* c, bool v) { c->SetChecked(v); }
void SetCheckedOf(QAbstractButton* b, bool v) { b->setChecked(v); }

// A widget's own enabled state, whatever its parents'.
bool IsEnabled(QAction* a) { return a->isEnabled(); }
// WA_ForceDisabled is set only by the widget's own setEnabled(false), so a child of a disabled
// parent still reads as enabled here, unlike isEnabled().
bool IsEnabled(QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }
void SetEnabledOf(QAction* a, bool v) { a->setEnabled(v); }
void SetEnabledOf(QWidget* w, bool v) { w->setEnabled(v); }

}  // namespace

bool TForm1::HasControl(std::string_view name) const
{
    return Control(name) != nullptr;
}

std::string TForm1::ControlText(std::string_view name) const
{
    QObject* object = Control(name);
    QString text;
    const bool found =
        Visit<QAction, TUxXPCustomCheckControl, QAbstractButton, QLabel, QLineEdit, QComboBox,
              QSpinBox, QGroupBox, QPlainTextEdit>(object, [&](auto* c) { text = TextOf(c); });
    // A tab page's text is its caption.
    const int tab = found || !object ? -1 : pageControl_->indexOf(qobject_cast<QWidget*>(object));
    if (tab >= 0)
        text = pageControl_->tabText(tab);
    return S(text);
}

void TForm1::SetControlText(std::string_view name, const std::string& text)
{
    const QString value = Q(text);
    Visit<QAction, TUxXPCustomCheckControl, QAbstractButton, QLabel, THBEdit, QLineEdit, QComboBox,
          QSpinBox, QGroupBox, QPlainTextEdit>(Control(name), [&](auto* c) { SetTextOf(c, value); });
}

bool TForm1::ControlVisible(std::string_view name) const
{
    QObject* object = Control(name);
    // Actions are not widgets, so they are checked first and keep their own visibility.
    if (auto* action = qobject_cast<QAction*>(object))
        return action->isVisible();
    QWidget* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return false;
    const int tab = pageControl_->indexOf(widget);
    // For a tab page the tab's visibility counts, since the page widget itself is hidden whenever
    // another tab is current.
    return tab >= 0 ? pageControl_->isTabVisible(tab) : !widget->isHidden();
}

void TForm1::SetControlVisible(std::string_view name, bool visible)
{
    QObject* object = Control(name);
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setVisible(visible);
        return;
    }
    QWidget* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return;
    // A tab page is shown or hidden through the tab bar; any other widget directly.
    const int tab = pageControl_->indexOf(widget);
    if (tab < 0) {
        widget->setVisible(visible);
        return;
    }
    // A hidden active tab gives way to the first tab, not to its neighbour.
    if (!visible && tab == pageControl_->currentIndex() && tab != 0)
        pageControl_->setCurrentIndex(0);
    pageControl_->setTabVisible(tab, visible);
}

bool TForm1::ControlChecked(std::string_view name) const
{
    // A missing control or one with no check state reads as unchecked.
    bool checked = false;
    Visit<QAction, TUxXPCustomCheckControl, QAbstractButton>(
        Control(name), [&](auto* c) { checked = IsChecked(c); });
    return checked;
}

void TForm1::SetControlChecked(std::string_view name, bool checked)
{
    Visit<QAction, TUxXPCustomCheckControl, QAbstractButton>(
        Control(name), [&](auto* c) { SetCheckedOf(c, checked); });
}

bool TForm1::ControlEnabled(std::string_view name) const
{
    // A missing control reads as disabled.
    bool enabled = false;
    Visit<QAction, QWidget>(Control(name), [&](auto* c) { enabled = IsEnabled(c); });
    return enabled;
}

void TForm1::SetControlEnabled(std::string_view name, bool enabled)
{
    Visit<QAction, QWidget>(Control(name), [&](auto* c) { SetEnabledOf(c, enabled); });
}

std::string TForm1::GridCell(int col, int row) const
{
    // QTableWidget::item takes the row first, these methods the column first: GridCell(1, 3) reads
    // row 3, column 1. A cell with no item reads as "".
    const QTableWidgetItem* item = sgCzasy_->item(row, col);
    return item ? S(item->text()) : std::string();
}

void TForm1::SetGridCell(int col, int row, const std::string& text)
{
    // A cell with no item is not created: the text is dropped.
    if (QTableWidgetItem* item = sgCzasy_->item(row, col))
        item->setText(Q(text));
}

int TForm1::GridRowCount() const
{
    return sgCzasy_->rowCount();
}

void TForm1::SetCaption(const std::string& caption)
{
    setWindowTitle(Q(caption));
}

void TForm1::SetStatusText(int panel, const std::string& text)
{
    // Only panels 0 to 3 that exist are written; any other index is ignored.
    if (panel >= 0 && panel < 4 && panels_[panel])
        panels_[panel]->setText(Q(text));
}

void TForm1::Log(const std::string& text)
{
    memo_->AddLine(Q(text));
}

void TForm1::AddText(const std::string& text)
{
    memo_->AddText(Q(text));
}

void TForm1::ShowConnectionState()
{
    SetStatusText(0, Kvo().Connected ? "Połączony" : "Nie połączony");
    // The check box mirrors the connection state.
    SetControlChecked(ctl::CheckBox_1, Kvo().Connected);
    // The tab "Ustawienia KVO" follows the connection, however it was made or lost.
    SetControlVisible(ctl::pnlMonitor, Kvo().Loaded && Kvo().Connected);
}

void TForm1::SetPollTimer(bool enabled)
{
    // The model's SetConnected calls this with the new connection state, so timer1_ runs only
    // while connected.
    if (enabled)
        timer1_->start();
    else
        timer1_->stop();
}
