#pragma once
// The flat combo box: an editable combo box that draws its own one-pixel frame.

#include "controls/FlatControl.h"

#include <QComboBox>

class TCustomFlatComboBox : public TFlatControl<QComboBox> {
    Q_OBJECT
public:
    explicit TCustomFlatComboBox(QWidget* parent = nullptr);

    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor value);
    TBorderStyle BorderStyle() const { return borderStyle_; }

protected:
    // Color is the background of the edit and the frame's inner ring.
    void PaintFrame(QPainter& painter) override;
    void DrawFrame(QPainter& painter);

    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;

private:
    TColor borderColor_ = 0x808080;
};

class TFlatComboBox : public TCustomFlatComboBox {
    Q_OBJECT
public:
    using TCustomFlatComboBox::TCustomFlatComboBox;
    void SetBorderStyle(TBorderStyle value);
};
