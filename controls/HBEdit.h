#pragma once
// The state-coloured edit: its own read-only state, an inner hint, a one-pixel frame in the
// state's border colour, and OnNewVal when the user commits a changed text.

#include "controls/FlatControl.h"
#include "controls/HBControl.h"

#include <QLineEdit>

class THBEdit : public THBControl<TFlatControl<QLineEdit>, THBEdit> {
    Q_OBJECT
public:
    explicit THBEdit(QWidget* parent = nullptr);

    QString InnerHint() const { return HintText(); }
    void SetInnerHint(const QString& value) { SetHintText(value); }

    // The program's way to write the text; it becomes the committed value.
    QString TextA() const { return text(); }
    void SetTextA(const QString& value) { WriteText(value); }

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);

    // Color takes the state's colour (until a caller sets another).
    void UpdateColor() { Recolour(); }

public Q_SLOTS:
    // The line edit's own slots change a read-only text; these do not.
    void paste();
    void cut();

protected:
    void StateColorChanged(TColor TStateColors::*field) override;
    void PaintFrame(QPainter& painter) override;

private:
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    bool userEdit_ = false;
};
