#pragma once
// The state-coloured edit: its own read-only state, an inner hint, a one-pixel frame in the
// state's border colour, and OnNewVal when the user commits a changed text.

#include "controls/StateColors.h"

#include <QLineEdit>

#include <functional>

class THBEdit : public QLineEdit {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(THBEdit* sender)>;

    explicit THBEdit(QWidget* parent = nullptr);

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

    bool ShowInnerHint() const { return showInnerHint_; }
    void SetShowInnerHint(bool value);
    QString InnerHint() const { return innerHint_; }
    void SetInnerHint(const QString& value);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    // The program's way to write the text; it becomes the committed value.
    QString TextA() const { return text(); }
    void SetTextA(const QString& value);

    // The background colour in effect (the state colour unless a caller set another).
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool Ctl3D() const { return ctl3d_; }
    void SetCtl3D(bool value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

    void UpdateColor();
    // Fires OnNewVal when the text differs from the committed value.
    void CheckNewValue();

public Q_SLOTS:
    // The line edit's own slots change a read-only text; these do not.
    void paste();
    void cut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetStateColor(TColor TStateColors::*field, TColor value);
    void UpdateHint();

    TStateColors colors_;
    QString innerHint_;
    bool showInnerHint_ = false;
    bool readOnly_ = false;
    TNotifyEvent onNewVal_;
    QString committed_;
    TColor color_ = clWhite;
    bool ctl3d_ = false;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    bool userEdit_ = false;
};
