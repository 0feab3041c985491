#pragma once
// The self-drawn check box: a 13 px box with a gradient and a tick, and a caption beside it.

#include "controls/Colors.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

enum class TCheckBoxState { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };

// Sides drawn as lines round the control.
enum TBoundLine : unsigned { blLeft = 1, blTop = 2, blRight = 4, blBottom = 8 };

// The caption as the check box draws it in Rect: word-wrapped when the lines fit its height,
// else one line cut with an ellipsis. Flags gets the drawing flags to use (alignment included).
QString ShownCheckCaption(const QFontMetrics& metrics, const QRect& rect, const QString& caption,
                          Qt::Alignment horizontal, int& flags);

class TUxXPCustomCheckControl : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TUxXPCustomCheckControl* sender)>;

    // Draw-state flags.
    static constexpr unsigned dsDefault = 1;
    static constexpr unsigned dsHighlight = 2;
    static constexpr unsigned dsClicked = 4;
    static constexpr unsigned dsFocused = 8;

    static constexpr int kBoxSize = 13;

    explicit TUxXPCustomCheckControl(QWidget* parent = nullptr);

    bool Checked() const { return checked_; }
    virtual void SetChecked(bool value);
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value);
    unsigned BoundLines() const { return boundLines_; }
    virtual void SetBoundLines(unsigned value);
    int Spacing() const { return spacing_; }
    virtual void SetSpacing(int value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    // The background; unset, the parent's window colour shows.
    TColor Color() const;
    void SetColor(TColor value);
    bool RightJustify() const { return rightJustify_; }
    void SetRightJustify(bool value);
    unsigned DrawState() const { return drawState_; }

    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }

    // The user's click: toggles (or steps through the three states) and fires OnClick.
    virtual void Click();

    // The 7 x 7 marks in black on transparent, made from their pixel rows.
    static QImage CheckMark();
    static QImage GrayMark();

protected:
    // Whether the user may change the state (mouse, keys, accelerator).
    virtual bool UserMayToggle() const { return true; }
    // Draws the box at rect (kBoxSize square).
    virtual void DrawCheckBox(QPainter& painter, const QRect& box);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void MakeGradients();
    void UpdateShortcut();

    unsigned drawState_ = dsDefault;
    unsigned boundLines_ = 0;
    bool checked_ = false;
    TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
    bool allowGrayed_ = false;
    int spacing_ = 3;
    QString caption_;
    std::optional<TColor> color_;
    bool rightJustify_ = false;
    int shortcutId_ = 0;
    QImage normal_, clicked_, highlighted_;
    TNotifyEvent onClick_;
};

class TUxXPCheckbox : public TUxXPCustomCheckControl {
    Q_OBJECT
public:
    using TUxXPCustomCheckControl::TUxXPCustomCheckControl;
};
