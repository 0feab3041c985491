#include "controls/FlatComboBox.h"

#include <QLineEdit>
#include <QPainter>

TCustomFlatComboBox::TCustomFlatComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFrame(false);
    SetColor(clWhite);
}

void TCustomFlatComboBox::SetBorderColor(TColor value)
{
    borderColor_ = value;
    update();
}

void TCustomFlatComboBox::SetColor(TColor value)
{
    color_ = value;
    SetBackgroundColor(this, value);
    update();
}

void TCustomFlatComboBox::SetCtl3D(bool value)
{
    ctl3d_ = value;
    setFrame(value);
    update();
}

void TFlatComboBox::SetBorderStyle(TBorderStyle value)
{
    if (borderStyle_ == value)
        return;
    borderStyle_ = value;
    update();
}

void TCustomFlatComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    if (ctl3d_)
        return;
    QPainter painter(this);
    PaintFrame(painter);
}

void TCustomFlatComboBox::PaintFrame(QPainter& painter) { DrawFrame(painter); }

void TCustomFlatComboBox::DrawFrame(QPainter& painter)
{
    PaintFrameRect(painter, rect(), borderStyle_ == TBorderStyle::bsSingle ? borderColor_ : color_);
    PaintFrameRect(painter, rect().adjusted(1, 1, -1, -1), color_);
}
