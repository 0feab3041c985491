#include "controls/HBFlatComboBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

THBFlatComboBox::THBFlatComboBox(QWidget* parent) : TFlatComboBox(parent)
{
    SetHintColor(this, colors_.InnerHintColor);
    UpdateColors();
}

void THBFlatComboBox::SetStateColor(TColor TStateColors::*field, TColor value)
{
    if (colors_.*field == value)
        return;
    colors_.*field = value;
    if (field == StateColorField(isEnabled(), readOnly_) ||
        field == StateBorderColorField(isEnabled(), readOnly_))
        UpdateColors();
}

void THBFlatComboBox::SetInnerHintColor(TColor value)
{
    if (colors_.InnerHintColor == value)
        return;
    colors_.InnerHintColor = value;
    SetHintColor(this, value);
    update();
}

void THBFlatComboBox::SetInerHint(const QString& value)
{
    if (inerHint_ == value)
        return;
    inerHint_ = value;
    UpdateHint();
}

void THBFlatComboBox::SetShowInnerHint(bool value)
{
    if (showInnerHint_ == value)
        return;
    showInnerHint_ = value;
    UpdateHint();
}

void THBFlatComboBox::UpdateHint()
{
    lineEdit()->setPlaceholderText(showInnerHint_ ? inerHint_ : QString());
}

void THBFlatComboBox::UpdateColors()
{
    SetColor(StateColor(colors_, isEnabled(), readOnly_));
    SetBorderColor(StateBorderColor(colors_, isEnabled(), readOnly_));
}

void THBFlatComboBox::SetReadOnly(bool value)
{
    if (readOnly_ == value)
        return;
    readOnly_ = value;
    lineEdit()->setReadOnly(value);
    UpdateColors();
}

void THBFlatComboBox::SetText(const QString& value)
{
    if (currentText() != value)
        setEditText(value);
    committed_ = currentText();
}

void THBFlatComboBox::SetItemIndex(int value)
{
    setCurrentIndex(value);
    committed_ = currentText();
}

void THBFlatComboBox::SaveValue() { committed_ = currentText(); }

void THBFlatComboBox::RestoreValue()
{
    const QString value = committed_;
    if (currentText() != value) {
        setCurrentIndex(-1);
        setEditText(value);
    }
    const int index = findText(value);
    if (index >= 0)
        setCurrentIndex(index);
}

void THBFlatComboBox::CheckNewValue()
{
    if (currentText() == committed_)
        return;
    committed_ = currentText();
    if (onNewVal_)
        onNewVal_(this);
    committed_ = currentText();
}

void THBFlatComboBox::showPopup()
{
    if (readOnly_)
        return;
    TFlatComboBox::showPopup();
}

void THBFlatComboBox::keyPressEvent(QKeyEvent* event)
{
    if (IsEnterKey(*event)) {
        if (!readOnly_)
            CheckNewValue();
        event->accept();
        return;
    }
    if (readOnly_ && IsComboChangeKey(*event)) {
        event->accept();
        return;
    }
    TFlatComboBox::keyPressEvent(event);
}

void THBFlatComboBox::wheelEvent(QWheelEvent* event)
{
    if (readOnly_) {
        event->accept();
        return;
    }
    TFlatComboBox::wheelEvent(event);
}

void THBFlatComboBox::focusInEvent(QFocusEvent* event)
{
    if (IsEntry(event->reason()))
        SaveValue();
    TFlatComboBox::focusInEvent(event);
}

void THBFlatComboBox::focusOutEvent(QFocusEvent* event)
{
    TFlatComboBox::focusOutEvent(event);
    if (!IsUserLeave(event->reason()))
        return;
    if (readOnly_) {
        const QString text = currentText();
        const int index = findText(text);
        if (index != currentIndex() && index >= 0)
            setCurrentIndex(index);
        if (currentText() != text)
            setEditText(text);
        return;
    }
    CheckNewValue();
}

void THBFlatComboBox::changeEvent(QEvent* event)
{
    TFlatComboBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateColors();
}
