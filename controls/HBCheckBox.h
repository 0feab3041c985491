#pragma once
// The check box with a read-only state of its own: the user cannot change a read-only box by
// mouse, key or accelerator; the program still can.

#include "controls/UxXPCheckCtrls.h"

class THBCheckBox : public TUxXPCheckbox {
    Q_OBJECT
public:
    using TUxXPCheckbox::TUxXPCheckbox;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

protected:
    bool UserMayToggle() const override { return !readOnly_; }

private:
    bool readOnly_ = false;
};
