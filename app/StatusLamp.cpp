/*
 * Draws the status-bar lamp. ShowLamp and Clear only set state and schedule a repaint, and
 * paintEvent draws either the port name followed by a square of the colour, or nothing once
 * cleared.
 */
#include "app/StatusLamp.h"

#include <QPainter>

TStatusLamp::TStatusLamp(QWidget* parent) : QWidget(parent) {}

void TStatusLamp::ShowLamp(const QString& portName, TColor color)
{
    shown_ = true;
    color_ = color;
    portName_ = portName;
    update();
}

void TStatusLamp::Clear()
{
    shown_ = false;
    update();
}

void TStatusLamp::paintEvent(QPaintEvent*)
{
    if (!shown_)
        return;
    QPainter painter(this);
    // The panel's rectangle less one pixel on every side; the text at left + 2, top + 1.
    QRect r = rect().adjusted(1, 1, -1, -1);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(portName_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(r.left() + 2, r.top() + 1, textWidth + 1, r.height() - 1),
                     Qt::AlignLeft | Qt::AlignVCenter, portName_);
    r.setTop(r.top() + 1);
    const int side = r.height();
    // The square starts two pixels right of the text. Its side equals the height of the inset
    // rectangle, so it stays square at any bar height.
    painter.fillRect(QRect(r.left() + 2 + textWidth + 2, r.top(), side, side), ToQColor(color_));
}
