/*
 * Helpers for the state-coloured controls: they pick a state's colour field, write palette
 * colours, paint one-pixel frames and classify keys and focus reasons.
 */
#include "controls/StateColors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRect>
#include <QWidget>

void InitStateColors(TStateColors& colors) { colors = TStateColors{}; }

TColor TStateColors::*StateColorField(bool enabled, bool readOnly)
{
    // Disabled wins over read-only, so a disabled read-only control takes DisabledColor.
    if (!enabled)
        return &TStateColors::DisabledColor;
    return readOnly ? &TStateColors::ReadOnlyColor : &TStateColors::EnabledColor;
}

TColor TStateColors::*StateBorderColorField(bool enabled, bool readOnly)
{
    if (!enabled)
        return &TStateColors::DisabledBorderColor;
    return readOnly ? &TStateColors::ReadOnlyBorderColor : &TStateColors::EnabledBorderColor;
}

TColor StateColor(const TStateColors& colors, bool enabled, bool readOnly)
{
    return colors.*StateColorField(enabled, readOnly);
}

TColor StateBorderColor(const TStateColors& colors, bool enabled, bool readOnly)
{
    return colors.*StateBorderColorField(enabled, readOnly);
}

void SetPaletteColor(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles,
                     TColor color)
{
    QPalette palette = widget->palette();
    const QColor c = ToQColor(color);
    // Every colour group gets the colour, so it holds while the window is inactive or the widget
    // is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role : roles)
            palette.setColor(group, role, c);
    widget->setPalette(palette);
}

void SetBackgroundColor(QWidget* widget, TColor color)
{
    SetPaletteColor(widget, {QPalette::Base, QPalette::Window}, color);
}

void SetHintColor(QWidget* widget, TColor color)
{
    SetPaletteColor(widget, {QPalette::PlaceholderText}, color);
}

bool IsFocusMove(Qt::FocusReason reason)
{
    // Opening a combo box's list or switching windows neither saves nor commits a value.
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

void PaintFrameRect(QPainter& painter, const QRect& rect, TColor color)
{
    painter.save();
    painter.setPen(QPen(ToQColor(color), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel past the right and bottom edges, so the rect shrinks by one.
    // A 100x20 rect is then outlined from column 0 to 99.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void PaintComboFrame(QPainter& painter, const QRect& rect, TColor border, TColor background)
{
    PaintFrameRect(painter, rect, border);
    // The inner ring is inset one pixel on every side.
    PaintFrameRect(painter, rect.adjusted(1, 1, -1, -1), background);
}

bool IsComboChangeKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_F4:
        return true;
    default:
        return false;
    }
}

bool IsEnterKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}
