#pragma once

#include <QWidget>

#include "controls/Colors.h"

// Panel 2 of the status bar: the port's name and a square in the traffic colour, or nothing.
class TStatusLamp : public QWidget {
    Q_OBJECT
public:
    explicit TStatusLamp(QWidget* parent = nullptr);

    void ShowLamp(const QString& portName, TColor color);
    void Clear();
    bool Shown() const { return shown_; }
    TColor Color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool shown_ = false;
    TColor color_ = 0;
    QString portName_;
};
