#pragma once
// A control on a Qt base that keeps a background colour of its own and, while Ctl3D is off,
// draws its own frame over what the base painted.

#include "controls/StateColors.h"

#include <QPaintEvent>
#include <QPainter>

template <class Base>
class TFlatControl : public Base {
public:
    using Base::Base;

    TColor Color() const { return color_; }
    void SetColor(TColor value)
    {
        color_ = value;
        SetBackgroundColor(this, value);
        this->update();
    }
    bool Ctl3D() const { return ctl3d_; }
    void SetCtl3D(bool value)
    {
        ctl3d_ = value;
        this->setFrame(value);
        this->update();
    }

protected:
    // Draws the frame after the control painted itself (only with Ctl3D off).
    virtual void PaintFrame(QPainter& painter) = 0;

    void paintEvent(QPaintEvent* event) override
    {
        Base::paintEvent(event);
        if (ctl3d_)
            return;
        QPainter painter(this);
        PaintFrame(painter);
    }

private:
    TColor color_ = clWhite;
    bool ctl3d_ = false;
};
