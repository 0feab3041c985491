/*
 * Gets the serial-port list from the platform lister and hands back an empty list when that fails.
 * It also switches the direct child widgets of a panel between editable and read-only.
 * SetPanelEditable passes the fixed kEditColors to SetControlsEditable. That function picks one
 * colour for the chosen mode and gives each non-window child to SetEditable. SetEditable tests the
 * widget's type in a fixed order and sets its colour and its read-only or enabled state.
 */
#include "controls/ToolsHB.h"

#include "controls/HBCheckBox.h"
#include "controls/HBComboBoxEx.h"
#include "controls/HBEdit.h"
#include "controls/HBFlatComboBox.h"
#include "controls/RadioGroup.h"
#include "controls/StateColors.h"
#include "platform/SerialPortList.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>


bool ListSerialPorts(std::vector<std::string>& list)
{
    std::vector<std::string> ports;
    const bool ok = ListSerialDevices(ports);
    // The list is moved in only on success, so a failed read leaves nothing partial behind; on
    // failure list is always empty.
    list = ok ? std::move(ports) : std::vector<std::string>{};
    return ok;
}

namespace {

// Base is the palette role behind text entry and item views, so line edits, combo boxes, list
// boxes and memos show the colour there.
void SetBase(QWidget* widget, TColor color) { SetPaletteColor(widget, {QPalette::Base}, color); }

void SetWindow(QWidget* widget, TColor color)
{
    SetPaletteColor(widget, {QPalette::Window}, color);
    // A child widget does not paint its Window colour unless autoFillBackground is set; without
    // it, check boxes and radio groups would keep showing the parent's background.
    widget->setAutoFillBackground(true);
}

// The first kind that matches decides: derived classes come before their bases.
void SetEditable(QWidget* w, bool editable, TColor c)
{
    if (auto* edit = qobject_cast<THBEdit*>(w)) {
        edit->SetColor(c);
        edit->SetReadOnly(!editable);
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        SetBase(line, c);
        line->setReadOnly(!editable);
    } else if (auto* flat = qobject_cast<THBFlatComboBox*>(w)) {
        flat->SetColor(c);
        flat->SetReadOnly(!editable);
    } else if (qobject_cast<TCustomFlatComboBox*>(w)) {
        // a plain flat combo box is not one of the kinds
    } else if (auto* ex = qobject_cast<THBComboBoxEx*>(w)) {
        // A flat combo box that is not a THBFlatComboBox stops at the empty branch above and is
        // left unchanged. Combo boxes have no read-only mode here, so read-only means disabled.
        ex->SetColor(c);
        ex->setEnabled(editable);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        SetBase(combo, c);
        combo->setEnabled(editable);
    } else if (auto* listBox = qobject_cast<QListView*>(w)) {
        // List boxes only change colour; they stay enabled whichever way editable is set.
        SetBase(listBox, c);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        SetWindow(check, c);
        check->setEnabled(editable);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        button->setEnabled(editable);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setReadOnly(!editable);
        SetBase(memo, c);
    } else if (auto* radio = qobject_cast<TRadioGroup*>(w)) {
        SetWindow(radio, c);
        radio->setEnabled(editable);
    } else if (auto* xp = qobject_cast<TUxXPCustomCheckControl*>(w)) {
        xp->SetColor(c);
        xp->setEnabled(editable);
    } else if (auto* listView = qobject_cast<QTreeView*>(w)) {
        SetBase(listView, c);
        // A tree view is enabled and given double-click and edit-key triggers in both modes; only
        // its background follows editable.
        listView->setEnabled(true);
        listView->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed);
    }
}

} // namespace

void SetControlsEditable(QWidget* container, bool editable, const TEditColors& colors)
{
    // A null container does nothing.
    if (!container)
        return;
    // Example: editable false with kEditColors gives 0xBAC4C9 for every matched child; the three
    // reserved entries are not read.
    const TColor c = editable ? colors.EditableColor : colors.ReadOnlyColor;
    // children() holds direct children only, so controls inside a nested group box are not
    // reached; isWindow skips dialogs and tool windows parented to the container.
    for (QObject* child : container->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            SetEditable(widget, editable, c);
}

void SetPanelEditable(QWidget* container, bool editable)
{
    SetControlsEditable(container, editable, kEditColors);
}
