/*
 * Draws a round 17-pixel lamp into a cached image and switches it between an on colour and an off
 * colour, optionally on a timer. SetColor rebuilds the image and repaints. SetStatus picks
 * colorOn_ or colorOff_, calls SetColor, then calls the change handler. The timer runs only while
 * active_ is set and interval_ is non-zero. Each timeout flips the status unless the top-level
 * window is minimised.
 */
#include "controls/UxLED.h"

#include <QPainter>
#include <QTimer>

#include <climits>

namespace {

constexpr int kCentre = 8;
constexpr int kRadiusSquared = 42; // a disc of 13 pixels across, rows and columns 2 to 14

bool InHighlight(int x, int y)
{
    return (y == 5 && x >= 6 && x <= 8) || (y == 6 && x >= 5 && x <= 7) ||
           (y == 7 && (x == 5 || x == 6)) || (y == 8 && x == 5);
}

} // namespace

bool TUxCustomLED::InLamp(int x, int y)
{
    // Example: pixel (8, 2) gives 0 + 36 ≤ 42, inside; (2, 2) gives 36 + 36 = 72, outside.
    const int dx = x - kCentre, dy = y - kCentre;
    return dx * dx + dy * dy <= kRadiusSquared;
}

QImage TUxCustomLED::LampImage(TColor body)
{
    QImage image(kImageSize, kImageSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize; ++x) {
            if (!InLamp(x, y))
                continue;
            // A lamp pixel is rim when any of its four neighbours lies outside the disc, which
            // gives a one-pixel grey outline; the highlight applies only inside it.
            const bool rim = !InLamp(x - 1, y) || !InLamp(x + 1, y) || !InLamp(x, y - 1) ||
                             !InLamp(x, y + 1);
            TColor c = body;
            if (rim)
                c = clGray;
            else if (InHighlight(x, y))
                c = clWhite;
            image.setPixel(x, y, ToQColor(c).rgba());
        }
    return image;
}

TUxCustomLED::TUxCustomLED(QWidget* parent) : QWidget(parent)
{
    timer_ = new QTimer(this);
    // The timer is set up here but not started; it starts only once SetActive(true) is called.
    timer_->setInterval(static_cast<int>(interval_));
    connect(timer_, &QTimer::timeout, this, &TUxCustomLED::Tick);
    resize(kImageSize, kImageSize);
    // status_ starts true and colorOn_ is lime, so the first image shows the on colour.
    SetColor(clLime);
}

TUxCustomLED::~TUxCustomLED() { timer_->stop(); }

void TUxCustomLED::SetColor(TColor value)
{
    color_ = value;
    image_ = LampImage(value);
    update();
}

void TUxCustomLED::SetColorOn(TColor value)
{
    // Changing the colour of the state not shown only stores it; the image changes when SetStatus
    // next selects it.
    colorOn_ = value;
    if (status_)
        SetColor(value);
}

void TUxCustomLED::SetColorOff(TColor value)
{
    colorOff_ = value;
    if (!status_)
        SetColor(value);
}

void TUxCustomLED::SetStatus(bool value)
{
    status_ = value;
    SetColor(value ? colorOn_ : colorOff_);
    // The handler fires on every call, even when value equals the current status.
    if (onChange_)
        onChange_(this);
}

void TUxCustomLED::SetActive(bool value)
{
    active_ = value;
    UpdateTimer();
}

void TUxCustomLED::SetInterval(unsigned value)
{
    if (interval_ == value)
        return;
    interval_ = value;
    // QTimer takes an int, so values above INT_MAX are clamped for the timer while interval_ keeps
    // the full unsigned value.
    timer_->setInterval(static_cast<int>(value > unsigned(INT_MAX) ? INT_MAX : value));
    UpdateTimer();
}

void TUxCustomLED::UpdateTimer()
{
    // A zero interval keeps the timer stopped even while active.
    if (active_ && interval_ > 0)
        timer_->start();
    else
        timer_->stop();
}

void TUxCustomLED::SetAutoSize(bool value)
{
    autoSize_ = value;
    if (value) {
        setFixedSize(kImageSize, kImageSize);
    } else {
        // Turning AutoSize off lifts both bounds but leaves the current size as it is.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TUxCustomLED::Tick()
{
    // While minimised the status holds, so neither the colour nor the handler changes.
    if (window()->isMinimized())
        return;
    SetStatus(!status_);
}

void TUxCustomLED::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The image is centred; in a widget narrower than 17 pixels the offset goes negative and the
    // lamp is cropped on both sides.
    painter.drawImage(QPoint((width() - image_.width()) / 2, (height() - image_.height()) / 2),
                      image_);
}
