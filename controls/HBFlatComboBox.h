#pragma once
// The state-coloured flat combo box: state colours for background and frame, its own read-only
// state, an inner hint, and OnNewVal when the user commits a changed text.

#include "controls/FlatComboBox.h"
#include "controls/HBComboControl.h"

class THBFlatComboBox : public THBComboControl<TFlatComboBox, THBFlatComboBox> {
    Q_OBJECT
public:
    explicit THBFlatComboBox(QWidget* parent = nullptr);

    QString InerHint() const { return HintText(); }
    void SetInerHint(const QString& value) { SetHintText(value); }

    // The program's write; it becomes the committed value.
    QString Text() const { return currentText(); }
    void SetText(const QString& value) { WriteText(value); }

    virtual void SaveValue();
    virtual void RestoreValue();
    void UpdateColors() { Recolour(); }

protected:
    void Recolour() override;
    void StateColorChanged(TColor TStateColors::*field) override;
    void SaveOnEntry() override { SaveValue(); }
    bool EnterCommitsReadOnly() const override { return false; }
};
