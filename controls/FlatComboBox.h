#pragma once
// The flat combo box: an editable combo box that draws its own one-pixel frame.

#include "controls/StateColors.h"

#include <QComboBox>

class TCustomFlatComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCustomFlatComboBox(QWidget* parent = nullptr);

    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    // The background of the edit and the frame's inner ring.
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool Ctl3D() const { return ctl3d_; }
    void SetCtl3D(bool value);

protected:
    // Draws the frame after the control painted itself (only with Ctl3D off).
    virtual void PaintFrame(QPainter& painter);
    void DrawFrame(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;

    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;

private:
    TColor borderColor_ = 0x808080;
    TColor color_ = clWhite;
    bool ctl3d_ = false;
};

class TFlatComboBox : public TCustomFlatComboBox {
    Q_OBJECT
public:
    using TCustomFlatComboBox::TCustomFlatComboBox;
    void SetBorderStyle(TBorderStyle value);
};
