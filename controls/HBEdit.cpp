#include "controls/HBEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

THBEdit::THBEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(1, 1, 1, 1);
    // textEdited comes just before textChanged for the user's edits only; any other change of
    // the text is the program's and becomes the committed value.
    connect(this, &QLineEdit::textEdited, this, [this] { userEdit_ = true; });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (userEdit_)
            userEdit_ = false;
        else
            committed_ = text;
    });
    SetHintColor(this, colors_.InnerHintColor);
    UpdateColor();
}

void THBEdit::SetStateColor(TColor TStateColors::*field, TColor value)
{
    if (colors_.*field == value)
        return;
    colors_.*field = value;
    if (field == StateColorField(isEnabled(), readOnly_))
        UpdateColor();
    if (field == StateBorderColorField(isEnabled(), readOnly_))
        update();
}

void THBEdit::SetInnerHintColor(TColor value)
{
    if (colors_.InnerHintColor == value)
        return;
    colors_.InnerHintColor = value;
    SetHintColor(this, value);
    update();
}

void THBEdit::SetShowInnerHint(bool value)
{
    if (showInnerHint_ == value)
        return;
    showInnerHint_ = value;
    UpdateHint();
}

void THBEdit::SetInnerHint(const QString& value)
{
    innerHint_ = value;
    UpdateHint();
}

void THBEdit::UpdateHint() { setPlaceholderText(showInnerHint_ ? innerHint_ : QString()); }

void THBEdit::SetReadOnly(bool value)
{
    if (readOnly_ == value)
        return;
    readOnly_ = value;
    setReadOnly(value);
    UpdateColor();
}

void THBEdit::SetTextA(const QString& value)
{
    if (text() != value)
        setText(value);
    committed_ = text();
}

void THBEdit::SetColor(TColor value)
{
    color_ = value;
    SetBackgroundColor(this, value);
    update();
}

void THBEdit::SetCtl3D(bool value)
{
    ctl3d_ = value;
    setFrame(value);
    update();
}

void THBEdit::SetBorderStyle(TBorderStyle value)
{
    borderStyle_ = value;
    update();
}

void THBEdit::UpdateColor() { SetColor(StateColor(colors_, isEnabled(), readOnly_)); }

void THBEdit::CheckNewValue()
{
    if (text() == committed_)
        return;
    committed_ = text();
    if (onNewVal_)
        onNewVal_(this);
    committed_ = text();
}

void THBEdit::paste()
{
    if (!readOnly_)
        QLineEdit::paste();
}

void THBEdit::cut()
{
    if (!readOnly_)
        QLineEdit::cut();
    else
        copy();
}

void THBEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (ctl3d_)
        return;
    QPainter painter(this);
    const TColor border = borderStyle_ == TBorderStyle::bsSingle
                              ? StateBorderColor(colors_, isEnabled(), readOnly_)
                              : color_;
    PaintFrameRect(painter, rect(), border);
}

void THBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CheckNewValue();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void THBEdit::focusInEvent(QFocusEvent* event)
{
    if (IsEntry(event->reason()))
        committed_ = text();
    QLineEdit::focusInEvent(event);
}

void THBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (IsUserLeave(event->reason()))
        CheckNewValue();
}

void THBEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        UpdateColor();
        update();
    }
}
