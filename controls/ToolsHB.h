#pragma once
// Small tools of the windows: the bit tests and the file lister (from platform/), the serial-port
// list and the switch that makes the input controls of a panel editable or read-only.

#include "controls/Colors.h"
#include "platform/BitTools.h"
#include "platform/FileList.h"

#include <string>
#include <vector>

class QWidget;

struct TEditColors {
    TColor EditableColor;
    TColor ReadOnlyColor;
    TColor Reserved1;
    TColor Reserved2;
    TColor Reserved3;
};

// The colours SetPanelEditable uses.
constexpr TEditColors kEditColors{clWhite, 0xBAC4C9, 0, 0, 0x5EA3E1};

// Replaces list with the PC's serial ports (device paths, sorted). False, with the list emptied,
// when the ports cannot be read at all.
bool ListSerialPorts(std::vector<std::string>& list);

// Makes the direct children of container editable or read-only, each by its kind; children of
// other kinds and grandchildren are left alone. The kinds, the first that matches deciding:
// THBEdit, QLineEdit, THBFlatComboBox, THBComboBoxEx, QComboBox, QListView (list box), QCheckBox,
// QPushButton, QPlainTextEdit (memo), TRadioGroup, TUxXPCheckbox (and THBCheckBox), QTreeView
// (list view, always left enabled and editable).
void SetControlsEditable(QWidget* container, bool editable, const TEditColors& colors);
void SetPanelEditable(QWidget* container, bool editable);

inline std::string IfThenStr(bool cond, const std::string& a, const std::string& b)
{
    return cond ? a : b;
}
inline int IfThenInt(bool cond, int a, int b) { return cond ? a : b; }
inline char IfThenChar(bool cond, char a, char b) { return cond ? a : b; }
