#pragma once
// Small tools of the windows: bit tests on 16-bit words, a file lister, the serial-port list and
// the switch that makes the input controls of a panel editable or read-only.

#include "controls/Colors.h"

#include <cstdint>
#include <span>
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

// Bit (bit and 31) of value; bits 16 to 31 are never set.
bool IsBitSet(std::uint16_t value, std::uint8_t bit);
// A word with only bit (bit and 31) set; 0 for bits 16 to 31.
std::uint16_t BitMask(std::uint8_t bit);
// Bit n of the words, bit 0 the lowest of the first word; False outside the words.
bool IsBitSetInWords(std::span<const std::uint16_t> words, int n);

// File attributes of ListFiles: hidden entries (names that begin with '.') are listed only when
// attr holds faHidden; folders are never listed.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

// Replaces list with the names (without folder) of the files in dir that match mask ('*' and
// '?', ignoring case; "*.*" matches every name), in the order the system returns them. An empty
// dir leaves the list empty. When abort is given and becomes True the listing ends after the
// current entry.
void ListFiles(const std::string& dir, const std::string& mask, std::vector<std::string>& list,
               int attr = faAnyFile, const bool* abort = nullptr);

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
