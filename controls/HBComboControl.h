#pragma once
// The state-coloured model on an editable combo box: while read-only, the drop-down, the wheel
// and the keys that change the value are swallowed, and leaving keeps the text as it stands.

#include "controls/HBControl.h"

#include <QWheelEvent>

template <class Base, class Self>
class THBComboControl : public THBControl<Base, Self> {
public:
    // The program's write; it becomes the committed value.
    int ItemIndex() const { return this->currentIndex(); }
    void SetItemIndex(int value)
    {
        this->setCurrentIndex(value);
        this->SaveCommitted();
    }

    void showPopup() override
    {
        if (this->ReadOnly())
            return;
        Base::showPopup();
    }

protected:
    using THBControl<Base, Self>::THBControl;

    void keyPressEvent(QKeyEvent* event) override
    {
        if (this->ReadOnly() && IsComboChangeKey(*event)) {
            event->accept();
            return;
        }
        THBControl<Base, Self>::keyPressEvent(event);
    }

    void wheelEvent(QWheelEvent* event) override
    {
        if (this->ReadOnly()) {
            event->accept();
            return;
        }
        Base::wheelEvent(event);
    }

    // Selects the item of the text, if any, and keeps the text.
    void LeaveReadOnly() override
    {
        const QString text = this->currentText();
        const int index = this->findText(text);
        if (index >= 0 && index != this->currentIndex())
            this->setCurrentIndex(index);
        if (this->currentText() != text)
            this->setEditText(text);
    }
};
