#pragma once
// A round lamp of 17 x 17 pixels that shows ColorOn or ColorOff and can blink by itself.

#include "controls/Colors.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QTimer;

class TUxCustomLED : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TUxCustomLED* sender)>;

    static constexpr int kImageSize = 17;

    explicit TUxCustomLED(QWidget* parent = nullptr);
    ~TUxCustomLED() override;

    TColor ColorOn() const { return colorOn_; }
    void SetColorOn(TColor value);
    TColor ColorOff() const { return colorOff_; }
    void SetColorOff(TColor value);
    bool Status() const { return status_; }
    void SetStatus(bool value);
    bool Active() const { return active_; }
    void SetActive(bool value);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    // The colour the lamp's body shows now.
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

    // The lamp image in a colour: black surround, grey rim, body, white highlight.
    static QImage LampImage(TColor body);
    // True for the pixels of the lamp (the mask); the rest stays transparent.
    static bool InLamp(int x, int y);

    void Tick();
    QImage Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateTimer();

    QImage image_;
    QTimer* timer_ = nullptr;
    TColor colorOn_ = clLime;
    TColor colorOff_ = clRed;
    TColor color_ = clLime;
    bool active_ = false;
    bool status_ = true;
    unsigned interval_ = 1000;
    bool autoSize_ = false;
    TNotifyEvent onChange_;
};

class TUxLED : public TUxCustomLED {
    Q_OBJECT
public:
    using TUxCustomLED::TUxCustomLED;
};
