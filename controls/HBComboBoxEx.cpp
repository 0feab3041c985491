#include "controls/HBComboBoxEx.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWheelEvent>

THBComboBoxEx::THBComboBoxEx(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFrame(false);
    SetHintColor(this, colors_.InnerHintColor);
    UpdateColor();
}

void THBComboBoxEx::SetStateColor(TColor TStateColors::*field, TColor value)
{
    if (colors_.*field == value)
        return;
    colors_.*field = value;
    UpdateColor();
    update();
}

void THBComboBoxEx::SetInnerHintColor(TColor value)
{
    if (colors_.InnerHintColor == value)
        return;
    colors_.InnerHintColor = value;
    SetHintColor(this, value);
    update();
}

void THBComboBoxEx::SetInnerHint(const QString& value)
{
    if (innerHint_ == value)
        return;
    innerHint_ = value;
    UpdateHint();
}

void THBComboBoxEx::SetShowInnerHint(bool value)
{
    if (showInnerHint_ == value)
        return;
    showInnerHint_ = value;
    UpdateHint();
}

void THBComboBoxEx::UpdateHint()
{
    lineEdit()->setPlaceholderText(showInnerHint_ ? innerHint_ : QString());
}

void THBComboBoxEx::SetReadOnly(bool value)
{
    if (readOnly_ == value)
        return;
    readOnly_ = value;
    lineEdit()->setReadOnly(value);
    UpdateColor();
    update();
}

void THBComboBoxEx::SetTextA(const QString& value)
{
    if (currentText() != value)
        setEditText(value);
    committed_ = currentText();
}

void THBComboBoxEx::SetItemIndex(int value)
{
    setCurrentIndex(value);
    committed_ = currentText();
}

void THBComboBoxEx::SetColor(TColor value)
{
    color_ = value;
    SetBackgroundColor(this, value);
    update();
}

void THBComboBoxEx::SetCtl3D(bool value)
{
    ctl3d_ = value;
    setFrame(value);
    update();
}

void THBComboBoxEx::UpdateColor() { SetColor(StateColor(colors_, isEnabled(), readOnly_)); }

void THBComboBoxEx::CheckNewValue()
{
    if (currentText() == committed_)
        return;
    committed_ = currentText();
    if (onNewVal_)
        onNewVal_(this);
    committed_ = currentText();
}

void THBComboBoxEx::showPopup()
{
    if (readOnly_)
        return;
    QComboBox::showPopup();
}

void THBComboBoxEx::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    if (ctl3d_)
        return;
    QPainter painter(this);
    PaintFrameRect(painter, rect(), StateBorderColor(colors_, isEnabled(), readOnly_));
    PaintFrameRect(painter, rect().adjusted(1, 1, -1, -1), color_);
}

void THBComboBoxEx::keyPressEvent(QKeyEvent* event)
{
    if (IsEnterKey(*event)) {
        CheckNewValue();
        event->accept();
        return;
    }
    if (readOnly_ && IsComboChangeKey(*event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void THBComboBoxEx::wheelEvent(QWheelEvent* event)
{
    if (readOnly_) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void THBComboBoxEx::focusInEvent(QFocusEvent* event)
{
    if (IsEntry(event->reason()))
        committed_ = currentText();
    QComboBox::focusInEvent(event);
}

void THBComboBoxEx::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (!IsUserLeave(event->reason()))
        return;
    if (readOnly_) {
        const QString text = currentText();
        const int index = findText(text);
        if (index >= 0 && index != currentIndex())
            setCurrentIndex(index);
        if (currentText() != text)
            setEditText(text);
        return;
    }
    CheckNewValue();
}

void THBComboBoxEx::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateColor();
}
