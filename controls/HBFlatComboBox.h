#pragma once
// The state-coloured flat combo box: state colours for background and frame, its own read-only
// state, an inner hint, and OnNewVal when the user commits a changed text.

#include "controls/FlatComboBox.h"

#include <functional>

class THBFlatComboBox : public TFlatComboBox {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(THBFlatComboBox* sender)>;

    explicit THBFlatComboBox(QWidget* parent = nullptr);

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
    void SetInnerHintColor(TColor value);
    QString InerHint() const { return inerHint_; }
    void SetInerHint(const QString& value);
    bool ShowInnerHint() const { return showInnerHint_; }
    void SetShowInnerHint(bool value);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    // The program's writes; each becomes the committed value.
    QString Text() const { return currentText(); }
    void SetText(const QString& value);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int value);

    virtual void SaveValue();
    virtual void RestoreValue();
    void UpdateColors();
    // Fires OnNewVal when the text differs from the committed value.
    void CheckNewValue();

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetStateColor(TColor TStateColors::*field, TColor value);
    void UpdateHint();

    TStateColors colors_;
    TNotifyEvent onNewVal_;
    bool readOnly_ = false;
    QString committed_;
    QString inerHint_;
    bool showInnerHint_ = false;
};
