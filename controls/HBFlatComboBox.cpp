/*
 * A flat combo box whose background and frame follow the state colours.
 */
#include "controls/HBFlatComboBox.h"

THBFlatComboBox::THBFlatComboBox(QWidget* parent) : THBComboControl(parent) { InitLook(); }

void THBFlatComboBox::Recolour()
{
    SetColor(StateBackground());
    SetBorderColor(StateBorder());
}

void THBFlatComboBox::StateColorChanged(TColor TStateColors::*field)
{
    if (InEffect(field) || BorderInEffect(field))
        UpdateColors();
}

void THBFlatComboBox::SaveValue() { SaveCommitted(); }

void THBFlatComboBox::RestoreValue()
{
    const QString value = Committed();
    if (currentText() != value) {
        // The index is cleared before the text is written, then any item equal to the value is
        // selected, e.g. "B" at index 1 selects index 1.
        setCurrentIndex(-1);
        setEditText(value);
    }
    const int index = findText(value);
    if (index >= 0)
        setCurrentIndex(index);
}
