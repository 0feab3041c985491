/*
 * The base frame is off, and a frame is painted after the base draws itself.
 */
#include "controls/FlatComboBox.h"

TCustomFlatComboBox::TCustomFlatComboBox(QWidget* parent) : TFlatControl(parent)
{
    setEditable(true);
    // NoInsert: Enter does not add the typed text to the items.
    setInsertPolicy(QComboBox::NoInsert);
    setFrame(false);
    SetColor(clWhite);
}

void TCustomFlatComboBox::SetBorderColor(TColor value)
{
    borderColor_ = value;
    update();
}

void TFlatComboBox::SetBorderStyle(TBorderStyle value)
{
    if (borderStyle_ == value)
        return;
    borderStyle_ = value;
    update();
}

void TCustomFlatComboBox::PaintFrame(QPainter& painter) { DrawFrame(painter); }

void TCustomFlatComboBox::DrawFrame(QPainter& painter)
{
    // With bsNone the ring takes the background colour, so no frame shows.
    const TColor border = borderStyle_ == TBorderStyle::bsSingle ? BorderColor() : Color();
    PaintComboFrame(painter, rect(), border, Color());
}
