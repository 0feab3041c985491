#include "controls/HBEdit.h"

THBEdit::THBEdit(QWidget* parent) : THBControl(parent)
{
    setFrame(false);
    setTextMargins(1, 1, 1, 1);
    // textEdited comes just before textChanged for the user's edits only; any other change of
    // the text is the program's and becomes the committed value.
    connect(this, &QLineEdit::textEdited, this, [this] { userEdit_ = true; });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (userEdit_)
            userEdit_ = false;
        else
            SaveCommitted(text);
    });
    InitLook();
}

void THBEdit::StateColorChanged(TColor TStateColors::*field)
{
    if (InEffect(field))
        UpdateColor();
    if (BorderInEffect(field))
        update();
}

void THBEdit::SetBorderStyle(TBorderStyle value)
{
    borderStyle_ = value;
    update();
}

void THBEdit::paste()
{
    if (!ReadOnly())
        QLineEdit::paste();
}

void THBEdit::cut()
{
    if (!ReadOnly())
        QLineEdit::cut();
    else
        copy();
}

void THBEdit::PaintFrame(QPainter& painter)
{
    const TColor border = borderStyle_ == TBorderStyle::bsSingle ? StateBorder() : Color();
    PaintFrameRect(painter, rect(), border);
}
