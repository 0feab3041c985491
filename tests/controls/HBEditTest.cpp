/*
 * Checks THBEdit's painted state colours, its hint for an empty edit, its read-only guard and when
 * OnNewVal fires. Colours are read back from Grab images through PixelAt and HasColor, against the
 * state table shared with the combo-box tests. The commit tests describe each case as a list of
 * Step values. Do turns these into focus events, key clicks or program writes. ExpectCommitCases
 * then counts OnNewVal calls on a fresh edit preset to start.
 */
#include <gtest/gtest.h>

#include "HBControlCases.h"
#include "WidgetPixels.h"
#include "controls/HBEdit.h"

#include <QClipboard>
#include <QMenu>
#include <QTest>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

TEST(HBEdit, StateColoursOfBackgroundAndFrame)
{
    // The table's four states, plus enabled read-only once more, to check that leaving the
    // disabled state brings the read-only colours back.
    std::vector<StateLook> cases(std::begin(kStateLooks), std::end(kStateLooks));
    cases.push_back(kStateLooks[1]); // enabled again after being disabled read-only
    THBEdit edit;
    edit.resize(100, 22);
    edit.show();
    for (const StateLook& c : cases) {
        edit.setEnabled(c.enabled);
        edit.SetReadOnly(c.readOnly);
        const QImage image = Grab(edit);
        EXPECT_EQ(edit.Color(), c.background);
        EXPECT_EQ(PixelAt(image, 50, 11), c.background) << c.enabled << c.readOnly;
        // Corner and edge midpoints must show the border colour. The pixel just inside the left
        // edge is background, so the frame is one pixel wide.
        for (const QPoint p : {QPoint(0, 0), QPoint(99, 11), QPoint(50, 21), QPoint(0, 11)})
            EXPECT_EQ(PixelAt(image, p.x(), p.y()), c.border) << c.enabled << c.readOnly;
        EXPECT_EQ(PixelAt(image, 1, 11), c.background);
    }

    // A colour of the state in effect shows at once; another state's colour waits.
    edit.SetReadOnly(false);
    // A colour for the current state repaints at once. The read-only border set now stays unseen
    // until read-only is switched on.
    edit.SetEnabledColor(0x00FFFF);
    edit.SetReadOnlyBorderColor(0x0000FF);
    QImage image = Grab(edit);
    EXPECT_EQ(PixelAt(image, 50, 11), 0x00FFFFu);
    EXPECT_EQ(PixelAt(image, 0, 11), 0x808080u);
    edit.SetReadOnly(true);
    image = Grab(edit);
    EXPECT_EQ(PixelAt(image, 0, 11), 0x0000FFu);

    // With Ctl3D on, the left edge no longer shows the flat border colour.
    edit.SetCtl3D(true);
    image = Grab(edit);
    EXPECT_NE(PixelAt(image, 0, 11), 0x0000FFu);
}

TEST(HBEdit, InnerHintShowsOnlyInAnEmptyEdit)
{
    THBEdit edit;
    edit.resize(120, 22);
    edit.SetInnerHintColor(0x0000FF);
    edit.SetInnerHint("hint text");
    edit.show();
    // Inner area 2 pixels in from each side, so the frame is left out of the search for the hint
    // colour.
    const QRect inside(2, 2, 116, 18);
    EXPECT_FALSE(HasColor(Grab(edit), 0x0000FF, inside));
    // Setting the hint colour and text is not enough: the hint appears only once switched on, and
    // any text hides it again.
    edit.SetShowInnerHint(true);
    EXPECT_TRUE(HasColor(Grab(edit), 0x0000FF, inside));
    edit.SetTextA("x");
    EXPECT_FALSE(HasColor(Grab(edit), 0x0000FF, inside));
}

TEST(HBEdit, ReadOnlyIgnoresEveryEditingPath)
{
    struct Case {
        const char* name;
        std::function<void(THBEdit&)> act;
    };
    // Each case tries one way of changing text: typing, deleting, shortcuts, slots, and every
    // enabled context-menu action other than copy and select.
    const std::vector<Case> cases = {
        {"typing", [](THBEdit& e) { QTest::keyClicks(&e, "abc"); }},
        {"backspace", [](THBEdit& e) { QTest::keyClick(&e, Qt::Key_Backspace); }},
        {"delete", [](THBEdit& e) {
             e.setCursorPosition(0);
             QTest::keyClick(&e, Qt::Key_Delete);
         }},
        {"ctrl+v", [](THBEdit& e) { QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier); }},
        {"ctrl+x", [](THBEdit& e) {
             e.selectAll();
             QTest::keyClick(&e, Qt::Key_X, Qt::ControlModifier);
         }},
        {"ctrl+z", [](THBEdit& e) { QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier); }},
        {"paste", [](THBEdit& e) { e.paste(); }},
        {"cut", [](THBEdit& e) {
             e.selectAll();
             e.cut();
         }},
        {"undo", [](THBEdit& e) { e.undo(); }},
        {"menu", [](THBEdit& e) {
             std::unique_ptr<QMenu> menu(e.createStandardContextMenu());
             for (QAction* action : menu->actions())
                 if (action->isEnabled() && !action->text().contains("Copy") &&
                     !action->text().contains("Select"))
                     action->trigger();
         }},
    };
    for (const Case& c : cases) {
        THBEdit edit;
        edit.show();
        QTest::keyClicks(&edit, "hello");
        // A second keyClicks call leaves an undo step for the undo cases to try to revert.
        QTest::keyClicks(&edit, "!"); // something to undo
        edit.SetReadOnly(true);
        // Clipboard text for the paste cases to try to insert.
        QApplication::clipboard()->setText("zz");
        c.act(edit);
        EXPECT_EQ(edit.text(), "hello!") << c.name;
    }

    // Copying, and program writes through SetTextA, still work while read-only, and neither clears
    // the flag.
    THBEdit edit;
    edit.SetTextA("copy me");
    edit.SetReadOnly(true);
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "copy me");
    edit.SetTextA("program");
    EXPECT_EQ(edit.text(), "program");
    EXPECT_TRUE(edit.ReadOnly());
}

namespace {

// One step of the user or the program on an edit.
enum class Step { EnterTab, Type, Enter, LeaveTab, LeaveMouse, LeaveOther, LeavePopup,
                  EnterPopup, LeaveWindow, EnterWindow, WriteTextA, WriteSetText, ReadOnly };

// Focus steps carry a reason, so the edit sees the same reason a real Tab, mouse click, popup or
// window switch would give.
void Do(THBEdit& edit, Step step)
{
    switch (step) {
    case Step::EnterTab: SendFocus(&edit, QEvent::FocusIn, Qt::TabFocusReason); break;
    case Step::Type: QTest::keyClicks(&edit, "x"); break;
    case Step::Enter: QTest::keyClick(&edit, Qt::Key_Return); break;
    case Step::LeaveTab: SendFocus(&edit, QEvent::FocusOut, Qt::TabFocusReason); break;
    case Step::LeaveMouse: SendFocus(&edit, QEvent::FocusOut, Qt::MouseFocusReason); break;
    case Step::LeaveOther: SendFocus(&edit, QEvent::FocusOut, Qt::OtherFocusReason); break;
    case Step::LeavePopup: SendFocus(&edit, QEvent::FocusOut, Qt::PopupFocusReason); break;
    case Step::EnterPopup: SendFocus(&edit, QEvent::FocusIn, Qt::PopupFocusReason); break;
    case Step::LeaveWindow: SendFocus(&edit, QEvent::FocusOut, Qt::ActiveWindowFocusReason); break;
    case Step::EnterWindow: SendFocus(&edit, QEvent::FocusIn, Qt::ActiveWindowFocusReason); break;
    case Step::WriteTextA: edit.SetTextA("program"); break;
    case Step::WriteSetText: edit.setText("program"); break;
    case Step::ReadOnly: edit.SetReadOnly(true); break;
    }
}

} // namespace

TEST(HBEdit, CommitRule)
{
    using S = Step;
    // Per the cases, a typed change fires once on Enter or when focus leaves by Tab, mouse or
    // program. A repeated Enter or a later leave adds nothing. A program write discards the
    // pending change. Popups and window deactivation do not count as leaving, and in read-only
    // mode nothing fires.
    ExpectCommitCases<THBEdit, Step>(
        {
            {"type and leave", {S::EnterTab, S::Type, S::LeaveTab}, 1},
            {"leave by mouse", {S::EnterTab, S::Type, S::LeaveMouse}, 1},
            {"no change", {S::EnterTab, S::LeaveTab}, 0},
            {"enter key", {S::EnterTab, S::Type, S::Enter}, 1},
            {"enter then leave", {S::EnterTab, S::Type, S::Enter, S::LeaveTab}, 1},
            {"enter twice", {S::EnterTab, S::Type, S::Enter, S::Enter}, 1},
            {"program write TextA", {S::EnterTab, S::Type, S::WriteTextA, S::LeaveTab}, 0},
            {"program write setText", {S::EnterTab, S::Type, S::WriteSetText, S::LeaveTab}, 0},
            {"type after program write", {S::EnterTab, S::WriteSetText, S::Type, S::LeaveTab}, 1},
            {"popup keeps the change",
             {S::EnterTab, S::Type, S::LeavePopup, S::EnterPopup, S::LeaveTab}, 1},
            {"popup is not leaving", {S::EnterTab, S::Type, S::LeavePopup}, 0},
            {"window switch keeps the change",
             {S::EnterTab, S::Type, S::LeaveWindow, S::EnterWindow, S::LeaveMouse}, 1},
            {"a focus change by the program leaves too", {S::EnterTab, S::Type, S::LeaveOther}, 1},
            {"window deactivation is not leaving", {S::EnterTab, S::Type, S::LeaveWindow}, 0},
            {"read-only enter", {S::EnterTab, S::ReadOnly, S::Type, S::Enter, S::LeaveTab}, 0},
        },
        [] {
            auto edit = std::make_unique<THBEdit>();
            // Each edit starts with text, so typing x is a real change.
            edit->SetTextA("start");
            return edit;
        },
        Do);
}

TEST(HBEdit, HandlerThatMovesFocusFiresOnce)
{
    THBEdit edit;
    int fired = 0;
    QString seen;
    // The edit starts empty, so the handler sees x. The handler's own focus-out re-enters the
    // leave path, and a later Tab leave follows, yet only one call is expected.
    edit.SetOnNewVal([&](THBEdit* sender) {
        ++fired;
        seen = sender->text();
        SendFocus(sender, QEvent::FocusOut, Qt::TabFocusReason); // the handler moves on
    });
    Do(edit, Step::EnterTab);
    Do(edit, Step::Type);
    Do(edit, Step::Enter);
    Do(edit, Step::LeaveTab);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(seen, "x");
}
