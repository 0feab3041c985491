#pragma once
// The state-coloured extended combo box: the model of the state-coloured edit on an editable
// combo box, with a two-ring frame and an inner hint shown by default.

#include "controls/StateColors.h"

#include <QComboBox>

#include <functional>

class THBComboBoxEx : public QComboBox {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(THBComboBoxEx* sender)>;

    explicit THBComboBoxEx(QWidget* parent = nullptr);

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
    QString InnerHint() const { return innerHint_; }
    void SetInnerHint(const QString& value);
    bool ShowInnerHint() const { return showInnerHint_; }
    void SetShowInnerHint(bool value);
    // Always bsSingle.
    TBorderStyle BorderStyle() const { return TBorderStyle::bsSingle; }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    // The program's writes; each becomes the committed value.
    QString TextA() const { return currentText(); }
    void SetTextA(const QString& value);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int value);

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool Ctl3D() const { return ctl3d_; }
    void SetCtl3D(bool value);

    void UpdateColor();
    // Fires OnNewVal when the text differs from the committed value.
    void CheckNewValue();

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetStateColor(TColor TStateColors::*field, TColor value);
    void UpdateHint();

    QString committed_;
    TNotifyEvent onNewVal_;
    QString innerHint_;
    bool showInnerHint_ = true;
    bool readOnly_ = false;
    TStateColors colors_;
    TColor color_ = clWhite;
    bool ctl3d_ = false;
};
