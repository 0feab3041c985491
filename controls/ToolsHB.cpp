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

#include <dirent.h>
#include <fnmatch.h>

#include <filesystem>
#include <memory>

bool IsBitSet(std::uint16_t value, std::uint8_t bit)
{
    const unsigned b = bit & 31u;
    return b < 16 && (value >> b) & 1u;
}

std::uint16_t BitMask(std::uint8_t bit)
{
    const unsigned b = bit & 31u;
    return b < 16 ? static_cast<std::uint16_t>(1u << b) : 0;
}

bool IsBitSetInWords(std::span<const std::uint16_t> words, int n)
{
    if (n < 0 || static_cast<std::size_t>(n / 16) >= words.size())
        return false;
    return IsBitSet(words[static_cast<std::size_t>(n / 16)], static_cast<std::uint8_t>(n % 16));
}

void ListFiles(const std::string& dir, const std::string& mask, std::vector<std::string>& list,
               int attr, const bool* abort)
{
    list.clear();
    if (dir.empty())
        return;
    std::string folder = dir;
    if (folder.back() != '/')
        folder += '/';
    const std::string pattern = (mask == "*.*") ? "*" : mask;
    const std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(folder.c_str()), ::closedir);
    if (!handle)
        return;
    while (const dirent* entry = ::readdir(handle.get())) {
        const std::string name = entry->d_name;
        bool take = name != "." && name != ".." && (name[0] != '.' || (attr & faHidden)) &&
                    ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
        if (take) {
            std::error_code error;
            take = !std::filesystem::is_directory(folder + name, error);
        }
        if (take)
            list.push_back(name);
        if (abort && *abort)
            break;
    }
}

bool ListSerialPorts(std::vector<std::string>& list)
{
    std::vector<std::string> ports;
    const bool ok = ListSerialDevices(ports);
    list = ok ? std::move(ports) : std::vector<std::string>{};
    return ok;
}

namespace {

void SetBase(QWidget* widget, TColor color) { SetPaletteColor(widget, {QPalette::Base}, color); }

void SetWindow(QWidget* widget, TColor color)
{
    SetPaletteColor(widget, {QPalette::Window}, color);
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
        ex->SetColor(c);
        ex->setEnabled(editable);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        SetBase(combo, c);
        combo->setEnabled(editable);
    } else if (auto* listBox = qobject_cast<QListView*>(w)) {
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
        listView->setEnabled(true);
        listView->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed);
    }
}

} // namespace

void SetControlsEditable(QWidget* container, bool editable, const TEditColors& colors)
{
    if (!container)
        return;
    const TColor c = editable ? colors.EditableColor : colors.ReadOnlyColor;
    for (QObject* child : container->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            SetEditable(widget, editable, c);
}

void SetPanelEditable(QWidget* container, bool editable)
{
    SetControlsEditable(container, editable, kEditColors);
}
