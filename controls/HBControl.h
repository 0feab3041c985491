#pragma once
// The model of the state-coloured input controls: background and frame follow the state
// (enabled, disabled, read-only), a read-only state of the control's own, an inner hint in an
// empty text, and OnNewVal when the user commits a text that differs from the committed value.
// Base is the Qt control (a line edit or an editable combo box) with a SetColor of its own;
// Self is the control class, the sender of OnNewVal.

#include "controls/StateColors.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <type_traits>

template <class Base, class Self>
class THBControl : public Base {
public:
    using TNotifyEvent = std::function<void(Self* sender)>;

    void SetOnNewVal(TNotifyEvent handler) { onNewVal_ = std::move(handler); }

    const TStateColors& StateColors() const { return colors_; }
    void SetEnabledColor(TColor value) { SetStateColor(&TStateColors::EnabledColor, value); }
    void SetDisabledColor(TColor value) { SetStateColor(&TStateColors::DisabledColor, value); }
    void SetReadOnlyColor(TColor value) { SetStateColor(&TStateColors::ReadOnlyColor, value); }
    void SetEnabledBorderColor(TColor value)
    {
        SetStateColor(&TStateColors::EnabledBorderColor, value);
    }
    void SetDisabledBorderColor(TColor value)
    {
        SetStateColor(&TStateColors::DisabledBorderColor, value);
    }
    void SetReadOnlyBorderColor(TColor value)
    {
        SetStateColor(&TStateColors::ReadOnlyBorderColor, value);
    }
    void SetInnerHintColor(TColor value)
    {
        if (colors_.InnerHintColor == value)
            return;
        colors_.InnerHintColor = value;
        SetHintColor(this, value);
        this->update();
    }

    bool ShowInnerHint() const { return showInnerHint_; }
    void SetShowInnerHint(bool value)
    {
        if (showInnerHint_ == value)
            return;
        showInnerHint_ = value;
        UpdateHint();
    }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value)
    {
        if (readOnly_ == value)
            return;
        readOnly_ = value;
        Edit()->setReadOnly(value);
        Recolour();
    }

    // Fires OnNewVal when the text differs from the committed value.
    void CheckNewValue()
    {
        if (CurrentText() == committed_)
            return;
        committed_ = CurrentText();
        if (onNewVal_)
            onNewVal_(static_cast<Self*>(this));
        committed_ = CurrentText();
    }

protected:
    static constexpr bool kIsCombo = std::is_base_of_v<QComboBox, Base>;

    explicit THBControl(QWidget* parent, bool showInnerHint = false)
        : Base(parent), showInnerHint_(showInnerHint)
    {
    }

    // The end of the control's construction: hint colour and the state's colours.
    void InitLook()
    {
        SetHintColor(this, colors_.InnerHintColor);
        Recolour();
    }

    // Sets the colours of the current state.
    virtual void Recolour() { this->SetColor(StateBackground()); }
    // A state colour changed its value.
    virtual void StateColorChanged(TColor TStateColors::*field) = 0;
    // The user enters the control: the committed value becomes the text.
    virtual void SaveOnEntry() { SaveCommitted(); }
    // Whether Enter commits while the control is read-only.
    virtual bool EnterCommitsReadOnly() const { return true; }

    TColor StateBackground() const { return StateColor(colors_, this->isEnabled(), readOnly_); }
    TColor StateBorder() const { return StateBorderColor(colors_, this->isEnabled(), readOnly_); }
    bool InEffect(TColor TStateColors::*field) const
    {
        return field == StateColorField(this->isEnabled(), readOnly_);
    }
    bool BorderInEffect(TColor TStateColors::*field) const
    {
        return field == StateBorderColorField(this->isEnabled(), readOnly_);
    }

    QString HintText() const { return innerHint_; }
    void SetHintText(const QString& value)
    {
        if (innerHint_ == value)
            return;
        innerHint_ = value;
        UpdateHint();
    }

    QLineEdit* Edit()
    {
        if constexpr (kIsCombo)
            return this->lineEdit();
        else
            return this;
    }
    QString CurrentText() const
    {
        if constexpr (kIsCombo)
            return this->currentText();
        else
            return this->text();
    }
    // The program's write of the text; it becomes the committed value.
    void WriteText(const QString& value)
    {
        if (CurrentText() != value) {
            if constexpr (kIsCombo)
                this->setEditText(value);
            else
                this->setText(value);
        }
        SaveCommitted();
    }
    QString Committed() const { return committed_; }
    void SaveCommitted() { committed_ = CurrentText(); }
    void SaveCommitted(const QString& value) { committed_ = value; }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsEnterKey(*event)) {
            if (!readOnly_ || EnterCommitsReadOnly())
                CheckNewValue();
            event->accept();
            return;
        }
        Base::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        if (IsFocusMove(event->reason()))
            SaveOnEntry();
        Base::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        Base::focusOutEvent(event);
        if (!IsFocusMove(event->reason()))
            return;
        if (readOnly_)
            LeaveReadOnly();
        else
            CheckNewValue();
    }

    // The user leaves the control while it is read-only.
    virtual void LeaveReadOnly() { CheckNewValue(); }

    void changeEvent(QEvent* event) override
    {
        Base::changeEvent(event);
        if (event->type() == QEvent::EnabledChange)
            Recolour();
    }

private:
    void SetStateColor(TColor TStateColors::*field, TColor value)
    {
        if (colors_.*field == value)
            return;
        colors_.*field = value;
        StateColorChanged(field);
    }

    void UpdateHint() { Edit()->setPlaceholderText(showInnerHint_ ? innerHint_ : QString()); }

    TStateColors colors_;
    QString innerHint_;
    bool showInnerHint_;
    bool readOnly_ = false;
    TNotifyEvent onNewVal_;
    QString committed_;
};
