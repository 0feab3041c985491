#pragma once
// A group box of radio buttons treated as one control (by SetControlsEditable, for one): the
// radio buttons are its children.

#include <QGroupBox>

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
};
