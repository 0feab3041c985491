/*
 * Checks ListSerialPorts against a sysfs tree in a temporary folder, and SetPanelEditable on a
 * panel holding one widget of each kind it treats. SetSysfsRoot redirects the port lookup and is
 * reset at the end so later tests see the real tree. The panel test switches editing off and then
 * on, checking read-only flags, enabled states and base colours per widget kind.
 */
#include <gtest/gtest.h>

#include "controls/HBCheckBox.h"
#include "controls/HBComboBoxEx.h"
#include "controls/HBEdit.h"
#include "controls/HBFlatComboBox.h"
#include "controls/RadioGroup.h"
#include "controls/ToolsHB.h"
#include "platform/SerialPortList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>

TEST(ToolsHB, ListSerialPorts)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    SetSysfsRoot(root);
    // Without class/tty the call fails and still empties the list it was given.
    std::vector<std::string> list{"old"};
    EXPECT_FALSE(ListSerialPorts(list));
    EXPECT_TRUE(list.empty());
    // An empty class/tty succeeds with no ports, again clearing the stale entry.
    std::filesystem::create_directories(root + "/class/tty");
    list = {"old"};
    EXPECT_TRUE(ListSerialPorts(list));
    EXPECT_TRUE(list.empty());
    SetSysfsRoot("");
}

TEST(ToolsHB, SetPanelEditableTreatsEachKind)
{
    QWidget panel;
    auto* hbEdit = new THBEdit(&panel);
    auto* edit = new QLineEdit(&panel);
    auto* combo = new QComboBox(&panel);
    auto* list = new QListWidget(&panel);
    auto* check = new QCheckBox(&panel);
    auto* button = new QPushButton(&panel);
    auto* memo = new QPlainTextEdit(&panel);
    auto* ex = new THBComboBoxEx(&panel);
    auto* xp = new THBCheckBox(&panel);
    auto* view = new QTreeWidget(&panel);
    auto* flat = new THBFlatComboBox(&panel);
    auto* radio = new TRadioGroup(&panel);
    auto* group = new QGroupBox(&panel);
    auto* inner = new QLineEdit(group);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The grey that plain widgets get as their Base or Window colour when made non-editable.
    const TColor grey = 0xBAC4C9;
    auto base = [](QWidget* w) { return FromQColor(w->palette().color(QPalette::Base)); };

    // Plain edits and the text memo turn read-only on grey, and the list stays enabled on grey.
    // Combos, check boxes, buttons and radio groups are disabled. THB controls take their colours
    // from their own state tables.
    SetPanelEditable(&panel, false);
    EXPECT_TRUE(hbEdit->ReadOnly());
    EXPECT_EQ(hbEdit->Color(), hbEdit->StateColors().ReadOnlyColor); // its own state colour
    EXPECT_EQ(base(edit), grey);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(base(list), grey);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(base(memo), grey);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_FALSE(ex->isEnabled());
    EXPECT_EQ(ex->Color(), ex->StateColors().DisabledColor); // recoloured by its state
    EXPECT_FALSE(xp->isEnabled());
    EXPECT_EQ(xp->Color(), grey);
    EXPECT_TRUE(view->isEnabled());
    EXPECT_NE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(flat->ReadOnly());
    EXPECT_EQ(flat->Color(), flat->StateColors().ReadOnlyColor);
    EXPECT_FALSE(radio->isEnabled());
    EXPECT_EQ(FromQColor(radio->palette().color(QPalette::Window)), grey);
    EXPECT_FALSE(inner->isReadOnly()); // grandchildren are not visited
    EXPECT_TRUE(group->isEnabled());

    // Editable again: flags are cleared, plain edits get a white base and disabled widgets are
    // enabled.
    SetPanelEditable(&panel, true);
    EXPECT_FALSE(hbEdit->ReadOnly());
    EXPECT_EQ(hbEdit->Color(), 0xFFFFFFu);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(base(edit), 0xFFFFFFu);
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_TRUE(ex->isEnabled());
    EXPECT_TRUE(xp->isEnabled());
    EXPECT_FALSE(flat->ReadOnly());
    EXPECT_TRUE(radio->isEnabled());
}
