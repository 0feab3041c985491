/*
 * Grab renders a widget and its children into an RGB32 image, and PixelAt and HasColor read that
 * image as TColor values, so tests can compare pixels directly with the colour constants.
 */
#pragma once
// Helpers of the widget tests: grabbing pixels as 0x00BBGGRR values, focus changes with a reason.

#include "controls/Colors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QWidget>

inline QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline TColor PixelAt(const QImage& image, int x, int y)
{
    return FromQColor(QColor(image.pixel(x, y)));
}

inline bool HasColor(const QImage& image, TColor color, const QRect& area)
{
    // Scans the rectangle inclusively and stops at the first match; an empty rectangle runs no
    // iterations and yields false.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (PixelAt(image, x, y) == color)
                return true;
    return false;
}

inline void SendFocus(QWidget* widget, QEvent::Type type, Qt::FocusReason reason)
{
    // sendEvent delivers the event synchronously, so the widget's focus handler has run before
    // SendFocus returns.
    QFocusEvent event(type, reason);
    QApplication::sendEvent(widget, &event);
}
