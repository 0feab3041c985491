// The main window's controls as the device model reaches them, by name.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextDocument>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "app/Form1.h"
#include "app/nastawy.h"
#include "controls/ExtMemo.h"
#include "controls/HBEdit.h"
#include "controls/UxXPCheckCtrls.h"
#include "platform/SysUtils.h"

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

}  // namespace

QWidget* TForm1::Widget(std::string_view name) const
{
    return qobject_cast<QWidget*>(Control(name));
}

bool TForm1::HasControl(std::string_view name) const
{
    return Control(name) != nullptr;
}

std::string TForm1::ControlText(std::string_view name) const
{
    QObject* object = Control(name);
    if (!object)
        return {};
    if (auto* action = qobject_cast<QAction*>(object))
        return S(action->text());
    if (auto* check = qobject_cast<TUxXPCustomCheckControl*>(object))
        return S(check->Caption());
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return S(button->text());
    if (auto* label = qobject_cast<QLabel*>(object))
        return S(label->text());
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return S(edit->text());
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return S(combo->currentText());
    if (auto* spin = qobject_cast<QSpinBox*>(object))
        return S(spin->cleanText());
    if (auto* group = qobject_cast<QGroupBox*>(object))
        return S(group->title());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(object)) {
        // The raw text keeps non-breaking spaces, which toPlainText turns into blanks.
        QString text = memo->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n');
        return S(text);
    }
    const int tab = pageControl_->indexOf(qobject_cast<QWidget*>(object));
    if (tab >= 0)
        return S(pageControl_->tabText(tab));
    return {};
}

void TForm1::SetControlText(std::string_view name, const std::string& text)
{
    QObject* object = Control(name);
    if (!object)
        return;
    const QString value = Q(text);
    if (auto* action = qobject_cast<QAction*>(object))
        action->setText(value);
    else if (auto* check = qobject_cast<TUxXPCustomCheckControl*>(object))
        check->SetCaption(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(value);
    else if (auto* hbEdit = qobject_cast<THBEdit*>(object))
        hbEdit->SetTextA(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(object))
        edit->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(object)) {
        if (combo->isEditable())
            combo->setCurrentText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
    } else if (auto* spin = qobject_cast<QSpinBox*>(object)) {
        int number = 0;
        if (platform::TryStrToInt(text, number))
            spin->setValue(number);
    } else if (auto* group = qobject_cast<QGroupBox*>(object))
        group->setTitle(value);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(object))
        memo->setPlainText(QString(value).replace("\r\n", "\n"));
}

bool TForm1::ControlVisible(std::string_view name) const
{
    QObject* object = Control(name);
    if (auto* action = qobject_cast<QAction*>(object))
        return action->isVisible();
    QWidget* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return false;
    const int tab = pageControl_->indexOf(widget);
    if (tab >= 0)
        return pageControl_->isTabVisible(tab);
    return !widget->isHidden();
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
    const int tab = pageControl_->indexOf(widget);
    if (tab >= 0) {
        // A hidden active tab gives way to the first tab, not to its neighbour.
        if (!visible && tab == pageControl_->currentIndex() && tab != 0)
            pageControl_->setCurrentIndex(0);
        pageControl_->setTabVisible(tab, visible);
    } else
        widget->setVisible(visible);
}

bool TForm1::ControlChecked(std::string_view name) const
{
    QObject* object = Control(name);
    if (auto* action = qobject_cast<QAction*>(object))
        return action->isChecked();
    if (auto* check = qobject_cast<TUxXPCustomCheckControl*>(object))
        return check->Checked();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->isChecked();
    return false;
}

void TForm1::SetControlChecked(std::string_view name, bool checked)
{
    QObject* object = Control(name);
    if (auto* action = qobject_cast<QAction*>(object))
        action->setChecked(checked);
    else if (auto* check = qobject_cast<TUxXPCustomCheckControl*>(object))
        check->SetChecked(checked);
    else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setChecked(checked);
}

bool TForm1::ControlEnabled(std::string_view name) const
{
    QObject* object = Control(name);
    if (auto* action = qobject_cast<QAction*>(object))
        return action->isEnabled();
    if (auto* widget = qobject_cast<QWidget*>(object))
        return !widget->testAttribute(Qt::WA_ForceDisabled);
    return false;
}

void TForm1::SetControlEnabled(std::string_view name, bool enabled)
{
    QObject* object = Control(name);
    if (auto* action = qobject_cast<QAction*>(object))
        action->setEnabled(enabled);
    else if (auto* widget = qobject_cast<QWidget*>(object))
        widget->setEnabled(enabled);
}

std::string TForm1::GridCell(int col, int row) const
{
    const QTableWidgetItem* item = sgCzasy_->item(row, col);
    return item ? S(item->text()) : std::string();
}

void TForm1::SetGridCell(int col, int row, const std::string& text)
{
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
}

void TForm1::SetPollTimer(bool enabled)
{
    if (enabled)
        timer1_->start();
    else
        timer1_->stop();
}
