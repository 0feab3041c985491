/*
 * A self-painted check box with a caption, an optional third (grayed) state, boundary lines and a
 * keyboard accelerator. Mouse, hover and focus events set bits in drawState_. paintEvent and
 * DrawCheckBox read those bits to choose among three cached gradients. A left press sets
 * dsClicked, and the matching release inside the control calls Click. SetChecked and SetState keep
 * checked_ and state_ in step. Click steps through them and then fires onClick_. The caption is
 * drawn through ShownCheckCaption, which wraps or elides it to fit.
 */
#include "controls/UxXPCheckCtrls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

constexpr TColor kBoundLineColor = 0x733800;
constexpr TColor kBoxPenColor = 0x845118;
constexpr TColor kCheckedColor = 0x21A621;
constexpr TColor kGrayedColor = 0x71C671;
constexpr int kGradientSteps = 16;

QImage MarkFromRows(const char* const rows[7])
{
    // Each row string gives seven pixels: 'B' becomes opaque black and any other character fully
    // transparent, so only those cells take colour later.
    QImage image(7, 7, QImage::Format_ARGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, rows[y][x] == 'B' ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0));
    return image;
}

QImage Recoloured(QImage mark, TColor color)
{
    // The image arrives by value, so a copy is recoloured; each pixel with non-zero alpha gets the
    // colour at full opacity.
    const QRgb c = ToQColor(color).rgb();
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            if (qAlpha(mark.pixel(x, y)) != 0)
                mark.setPixel(x, y, c);
    return mark;
}

// Top-to-bottom gradient in a fixed number of colour steps.
QImage Gradient(int size, TColor from, TColor to)
{
    QImage image(size, size, QImage::Format_RGB32);
    const QColor a = ToQColor(from), b = ToQColor(to);
    for (int y = 0; y < size; ++y) {
        // Row y maps to one of 16 steps. With size 11, row 5 gives 5*15/10 = 7, so each channel is
        // from + (to - from)*7/15. A one-row image uses the start colour.
        const int step = size > 1 ? y * (kGradientSteps - 1) / (size - 1) : 0;
        auto mix = [step](int p, int q) { return p + (q - p) * step / (kGradientSteps - 1); };
        const QRgb c = qRgb(mix(a.red(), b.red()), mix(a.green(), b.green()),
                            mix(a.blue(), b.blue()));
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, c);
    }
    return image;
}

} // namespace

QImage TUxXPCustomCheckControl::CheckMark()
{
    static const char* const rows[7] = {"SSSSSSB", "SSSSSBB", "BSSSBBB", "BBSBBBS",
                                        "BBBBBSS", "SBBBSSS", "SSBSSSS"};
    return MarkFromRows(rows);
}

QImage TUxXPCustomCheckControl::GrayMark()
{
    static const char* const rows[7] = {"BBBBBBB", "BBBBBBB", "BBBBBBB", "BBBBBBB",
                                        "BBBBBBB", "BBBBBBB", "BBBBBBB"};
    return MarkFromRows(rows);
}

TUxXPCustomCheckControl::TUxXPCustomCheckControl(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills its whole rect itself, so Qt is told not to clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(161, 17);
    // The gradients depend only on kBoxSize, so they are ready before the first paint.
    MakeGradients();
}

void TUxXPCustomCheckControl::SetChecked(bool value)
{
    // The test is on checked_, not state_: SetChecked(false) while grayed returns early and leaves
    // the control grayed.
    if (checked_ == value)
        return;
    checked_ = value;
    state_ = value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    update();
}

void TUxXPCustomCheckControl::SetState(TCheckBoxState value)
{
    // Grayed is refused while AllowGrayed is off, and the state stays as it was. checked_ follows
    // state_, so a grayed control reads as unchecked through Checked().
    if (state_ == value || (value == TCheckBoxState::cbGrayed && !allowGrayed_))
        return;
    state_ = value;
    checked_ = value == TCheckBoxState::cbChecked;
    update();
}

void TUxXPCustomCheckControl::SetAllowGrayed(bool value)
{
    allowGrayed_ = value;
    // Turning AllowGrayed off moves a grayed control to unchecked, so grayed never outlives the
    // permission.
    if (!value && state_ == TCheckBoxState::cbGrayed)
        SetState(TCheckBoxState::cbUnchecked);
}

void TUxXPCustomCheckControl::SetBoundLines(unsigned value)
{
    boundLines_ = value;
    update();
}

void TUxXPCustomCheckControl::SetSpacing(int value)
{
    spacing_ = value;
    update();
}

void TUxXPCustomCheckControl::SetCaption(const QString& value)
{
    caption_ = value;
    UpdateShortcut();
    update();
}

TColor TUxXPCustomCheckControl::Color() const
{
    // With no colour set, the palette's Window role is used; Qt passes it down from the parent
    // unless it is set on this widget.
    return color_ ? *color_ : FromQColor(palette().color(QPalette::Window));
}

void TUxXPCustomCheckControl::SetColor(TColor value)
{
    color_ = value;
    update();
}

void TUxXPCustomCheckControl::SetRightJustify(bool value)
{
    rightJustify_ = value;
    update();
}

void TUxXPCustomCheckControl::Click()
{
    // With two states this toggles. With AllowGrayed the enum steps unchecked 0, checked 1, grayed
    // 2, then back to 0. onClick_ fires after the state has changed.
    if (!allowGrayed_)
        SetChecked(!checked_);
    else
        SetState(static_cast<TCheckBoxState>((static_cast<int>(state_) + 1) % 3));
    if (onClick_)
        onClick_(this);
}

void TUxXPCustomCheckControl::UpdateShortcut()
{
    // The old accelerator is released before a new one is grabbed. A caption with no & mnemonic
    // leaves shortcutId_ at 0.
    if (shortcutId_ != 0)
        releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption_);
    if (!mnemonic.isEmpty())
        shortcutId_ = grabShortcut(mnemonic);
}

bool TUxXPCustomCheckControl::event(QEvent* e)
{
    if (e->type() == QEvent::Shortcut) {
        // The shortcut event is consumed even when the control is disabled or cannot take focus;
        // it then only returns true.
        if (isEnabled() && focusPolicy() != Qt::NoFocus) {
            setFocus(Qt::ShortcutFocusReason);
            if (UserMayToggle())
                Click();
        }
        return true;
    }
    return QWidget::event(e);
}

void TUxXPCustomCheckControl::MakeGradients()
{
    // The gradients fill the box inside its one-pixel border: 11 x 11 for the 13-pixel box.
    const int size = kBoxSize - 2;
    normal_ = Gradient(size, 0xFFFFFF, 0xE7EBEF);
    clicked_ = Gradient(size, 0xC6CFD6, 0xEBF3F7);
    highlighted_ = Gradient(size, 0xCEF3FF, 0x0096E7);
}

void TUxXPCustomCheckControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    MakeGradients();
}

void TUxXPCustomCheckControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press only marks the box as held; the toggle waits for the release, so moving off the
    // control before releasing cancels it.
    drawState_ |= dsClicked;
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    update();
}

void TUxXPCustomCheckControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers a double click as press, release, double-click, release, so handling it as a
    // press lets the second release toggle again.
    mousePressEvent(event); // a double click counts as a second click
}

void TUxXPCustomCheckControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool wasDown = drawState_ & dsClicked;
    drawState_ &= ~dsClicked;
    update();
    // Click runs only if the press started here and the release falls inside the control.
    if (wasDown && rect().contains(event->position().toPoint()) && UserMayToggle())
        Click();
}

void TUxXPCustomCheckControl::keyPressEvent(QKeyEvent* event)
{
    // Space toggles Checked, once per press; it is not a click.
    if (event->key() == Qt::Key_Space) {
        // Auto-repeat is ignored, so holding Space toggles once. SetChecked is called directly, so
        // onClick_ is not fired and the grayed step is skipped. The event is accepted either way.
        if (UserMayToggle() && !event->isAutoRepeat())
            SetChecked(!checked_);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TUxXPCustomCheckControl::enterEvent(QEnterEvent* event)
{
    drawState_ |= dsHighlight;
    update();
    QWidget::enterEvent(event);
}

void TUxXPCustomCheckControl::leaveEvent(QEvent* event)
{
    drawState_ &= ~dsHighlight;
    update();
    QWidget::leaveEvent(event);
}

void TUxXPCustomCheckControl::focusInEvent(QFocusEvent* event)
{
    drawState_ |= dsFocused;
    update();
    QWidget::focusInEvent(event);
}

void TUxXPCustomCheckControl::focusOutEvent(QFocusEvent* event)
{
    // Losing focus also clears dsClicked, so a later release does not toggle.
    drawState_ &= ~(dsFocused | dsClicked);
    update();
    QWidget::focusOutEvent(event);
}

void TUxXPCustomCheckControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
}

void TUxXPCustomCheckControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, ToQColor(Color()));

    if (boundLines_ != 0) {
        painter.setPen(ToQColor(kBoundLineColor));
        // right() and bottom() are width - 1 and height - 1, so the lines sit on the outermost
        // pixels.
        const int r = client.right(), b = client.bottom();
        if (boundLines_ & blLeft)
            painter.drawLine(0, 0, 0, b);
        if (boundLines_ & blTop)
            painter.drawLine(0, 0, r, 0);
        if (boundLines_ & blRight)
            painter.drawLine(r, 0, r, b);
        if (boundLines_ & blBottom)
            painter.drawLine(0, b, r, b);
    }

    if (drawState_ & dsFocused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = ToQColor(Color());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }

    // The box sits 2 pixels in from the chosen edge and is centred vertically: at the default 161
    // x 17 it covers x 2..14 and y 2..14.
    const int boxLeft = rightJustify_ ? client.width() - 2 - kBoxSize : 2;
    const QRect box(boxLeft, (client.height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    DrawCheckBox(painter, box);

    // The caption starts past the box width plus 4 and spacing_: 13 + 4 + 3 = 20 pixels from that
    // edge by default.
    const int shift = kBoxSize + 4 + spacing_;
    const QRect textRect = rightJustify_ ? client.adjusted(0, 0, -shift, 0)
                                         : client.adjusted(shift, 0, 0, 0);
    int flags = 0;
    const QString shown = ShownCheckCaption(QFontMetrics(font()), textRect, caption_,
                                            rightJustify_ ? Qt::AlignRight : Qt::AlignLeft, flags);
    painter.setFont(font());
    style()->drawItemText(&painter, textRect, flags, palette(), isEnabled(), shown,
                          QPalette::WindowText);
}

QString ShownCheckCaption(const QFontMetrics& metrics, const QRect& rect, const QString& caption,
                          Qt::Alignment horizontal, int& flags)
{
    // TextShowMnemonic draws a single & as an underline under the next letter instead of showing
    // it.
    flags = static_cast<int>(horizontal) | Qt::AlignVCenter | Qt::TextShowMnemonic;
    // The wrapped height is measured first; when it fits, the full caption is used, otherwise it
    // is cut to one line at rect's width.
    const QRect wrapped = metrics.boundingRect(rect, flags | Qt::TextWordWrap, caption);
    if (wrapped.height() <= rect.height()) {
        flags |= Qt::TextWordWrap;
        return caption;
    }
    return metrics.elidedText(caption, Qt::ElideRight, rect.width(), Qt::TextShowMnemonic);
}

void TUxXPCustomCheckControl::DrawCheckBox(QPainter& painter, const QRect& box)
{
    painter.setPen(ToQColor(kBoxPenColor));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel past the rectangle's size, so the -1 keeps the border inside
    // the 13-pixel box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));

    const QPoint inner = box.topLeft() + QPoint(1, 1);
    const bool highlight = drawState_ & dsHighlight;
    const bool down = drawState_ & dsClicked;
    if (highlight && down) {
        painter.drawImage(inner, clicked_);
    } else if (highlight) {
        painter.drawImage(inner, highlighted_);
        // Hover draws the highlighted gradient, then the normal one 2 pixels smaller inside it,
        // leaving a one-pixel highlighted ring (9 x 9 inside 11 x 11).
        const int size = normal_.width() - 2;
        painter.drawImage(QRect(inner + QPoint(1, 1), QSize(size, size)), normal_,
                          QRect(1, 1, size, size));
    } else {
        painter.drawImage(inner, normal_);
    }

    // The 7 x 7 mark at offset 3 is centred in the 13-pixel box, since (13 - 7) / 2 = 3; it is
    // rebuilt and recoloured on every paint.
    if (state_ == TCheckBoxState::cbChecked)
        painter.drawImage(box.topLeft() + QPoint(3, 3), Recoloured(CheckMark(), kCheckedColor));
    else if (state_ == TCheckBoxState::cbGrayed)
        painter.drawImage(box.topLeft() + QPoint(3, 3), Recoloured(GrayMark(), kGrayedColor));
}
