/*
 * An editable combo box with the inner hint on, framed in the state's border colour.
 */
#include "controls/HBComboBoxEx.h"

THBComboBoxEx::THBComboBoxEx(QWidget* parent) : THBComboControl(parent, true)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFrame(false);
    InitLook();
}

void THBComboBoxEx::PaintFrame(QPainter& painter)
{
    PaintComboFrame(painter, rect(), StateBorder(), Color());
}
