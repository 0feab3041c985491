#pragma once
// The state-coloured extended combo box: the model of the state-coloured edit on an editable
// combo box, with a two-ring frame and an inner hint shown by default.

#include "controls/FlatControl.h"
#include "controls/HBComboControl.h"

#include <QComboBox>

class THBComboBoxEx : public THBComboControl<TFlatControl<QComboBox>, THBComboBoxEx> {
    Q_OBJECT
public:
    explicit THBComboBoxEx(QWidget* parent = nullptr);

    QString InnerHint() const { return HintText(); }
    void SetInnerHint(const QString& value) { SetHintText(value); }
    // Always bsSingle.
    TBorderStyle BorderStyle() const { return TBorderStyle::bsSingle; }

    // The program's write; it becomes the committed value.
    QString TextA() const { return currentText(); }
    void SetTextA(const QString& value) { WriteText(value); }

    void UpdateColor() { Recolour(); }

protected:
    void StateColorChanged(TColor TStateColors::*) override { UpdateColor(); }
    void PaintFrame(QPainter& painter) override;
};
