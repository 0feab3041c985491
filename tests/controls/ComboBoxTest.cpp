/*
 * Runs the same checks on THBFlatComboBox and THBComboBoxEx through templates that receive each
 * class's own text setter, SetText or SetTextA, as a member pointer. ExpectReadOnlyHolds applies
 * every user action from Attempts to a fresh read-only combo and requires the text and index to
 * stay put. It also checks that caret keys still move and that the program can still set an index
 * or text. ExpectCommitRule runs Step scripts through Do and passes them to ExpectCommitCases.
 * ExpectStateLooks samples frame and background pixels against kStateLooks. Further tests cover
 * TFlatComboBox's frame, the inner hint, and commits when focus moves by Tab and by mouse in a
 * real window.
 */
#include <gtest/gtest.h>

#include "HBControlCases.h"
#include "WidgetPixels.h"
#include "controls/HBComboBoxEx.h"
#include "controls/HBFlatComboBox.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

template <class Combo>
std::unique_ptr<Combo> MakeCombo()
{
    // Each combo has the same three items, a size of 140×24 and is shown, so pixel and key tests
    // work on a visible widget.
    auto combo = std::make_unique<Combo>();
    combo->addItems({"Administrator", "Operator", "Gość"});
    combo->resize(140, 24);
    combo->show();
    return combo;
}

void Wheel(QWidget* widget, int delta)
{
    // The y delta of ±120 makes one wheel notch in either direction.
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// One way the user may try to change a combo box's value.
struct Attempt {
    const char* name;
    std::function<void(QComboBox&)> act;
};

std::vector<Attempt> Attempts()
{
    std::vector<Attempt> attempts;
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"down", Qt::Key_Down, Qt::NoModifier},     {"up", Qt::Key_Up, Qt::NoModifier},
        {"page down", Qt::Key_PageDown, Qt::NoModifier},
        {"page up", Qt::Key_PageUp, Qt::NoModifier},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier},
        {"delete", Qt::Key_Delete, Qt::NoModifier}, {"ctrl+v", Qt::Key_V, Qt::ControlModifier},
        {"ctrl+x", Qt::Key_X, Qt::ControlModifier}, {"ctrl+z", Qt::Key_Z, Qt::ControlModifier},
        {"alt+down", Qt::Key_Down, Qt::AltModifier},
    };
    for (const auto& k : keys) {
        // The key and modifiers are copied into the lambda because k refers into the local keys
        // array, which ends when Attempts returns.
        const int key = k.key;
        const Qt::KeyboardModifiers modifiers = k.modifiers;
        attempts.push_back({k.name, [key, modifiers](QComboBox& c) {
                                // Selecting all first means that Backspace, Delete, Ctrl+X or a
                                // paste would hit the whole text if they were let through.
                                c.lineEdit()->selectAll();
                                // The key is sent to both the combo and its line edit, because
                                // either one may be the one that handles it.
                                QTest::keyClick(&c, Qt::Key(key), modifiers);
                                QTest::keyClick(c.lineEdit(), Qt::Key(key), modifiers);
                            }});
    }
    attempts.push_back({"typing", [](QComboBox& c) {
                            QTest::keyClicks(&c, "abc");
                            QTest::keyClicks(c.lineEdit(), "abc");
                        }});
    attempts.push_back({"wheel", [](QComboBox& c) {
                            Wheel(&c, -120);
                            Wheel(&c, 120);
                        }});
    attempts.push_back({"drop-down", [](QComboBox& c) {
                            c.showPopup();
                            EXPECT_FALSE(c.view()->isVisible());
                        }});
    return attempts;
}

template <class Combo>
void ExpectReadOnlyHolds(void (Combo::*setText)(const QString&))
{
    // The clipboard is set to "zz" so that a Ctrl+V the combo did not block would visibly change
    // the text.
    QApplication::clipboard()->setText("zz");
    for (const Attempt& attempt : Attempts()) {
        auto combo = MakeCombo<Combo>();
        combo->SetItemIndex(1);
        combo->lineEdit()->setCursorPosition(3);
        // With the caret at 3 this makes "Ope!rator" out of "Operator", giving Ctrl+Z an edit to
        // undo.
        QTest::keyClicks(combo->lineEdit(), "!"); // something to undo
        combo->SetReadOnly(true);
        const QString before = combo->currentText();
        attempt.act(*combo);
        EXPECT_EQ(combo->currentText(), before) << attempt.name;
        EXPECT_EQ(combo->currentIndex(), 1) << attempt.name;
    }
    // Home, End and the caret keys only move the caret.
    auto combo = MakeCombo<Combo>();
    combo->SetItemIndex(1);
    combo->SetReadOnly(true);
    combo->lineEdit()->setCursorPosition(1);
    // End gives 8, the length of "Operator". Home, Right and Left then give 0, 1 and 0.
    for (const auto& [key, position] : {std::pair{Qt::Key_End, 8}, {Qt::Key_Home, 0},
                                        {Qt::Key_Right, 1}, {Qt::Key_Left, 0}}) {
        QTest::keyClick(combo.get(), key);
        EXPECT_EQ(combo->lineEdit()->cursorPosition(), position) << key;
    }
    EXPECT_EQ(combo->currentText(), "Operator");
    EXPECT_EQ(combo->currentIndex(), 1);

    combo = MakeCombo<Combo>();
    combo->SetReadOnly(true);
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->currentText(), "Gość");
    ((*combo).*setText)("by program");
    EXPECT_EQ(combo->currentText(), "by program");
}

enum class Step { Enter, Pick, Type, EnterKey, Leave, LeavePopup, EnterPopup, WriteText, WriteIndex,
                  ReadOnly };

template <class Combo>
void Do(Combo& combo, Step step, void (Combo::*setText)(const QString&))
{
    switch (step) {
    case Step::Enter: SendFocus(&combo, QEvent::FocusIn, Qt::TabFocusReason); break;
    case Step::Pick: QTest::keyClick(&combo, Qt::Key_Down); break;
    case Step::Type: QTest::keyClicks(combo.lineEdit(), "x"); break;
    case Step::EnterKey: QTest::keyClick(&combo, Qt::Key_Return); break;
    case Step::Leave: SendFocus(&combo, QEvent::FocusOut, Qt::TabFocusReason); break;
    // The popup focus reason marks a focus change to a popup, which the "popup keeps the change"
    // case expects not to end the edit.
    case Step::LeavePopup: SendFocus(&combo, QEvent::FocusOut, Qt::PopupFocusReason); break;
    case Step::EnterPopup: SendFocus(&combo, QEvent::FocusIn, Qt::PopupFocusReason); break;
    case Step::WriteText: (combo.*setText)("written"); break;
    case Step::WriteIndex: combo.SetItemIndex(2); break;
    case Step::ReadOnly: combo.SetReadOnly(true); break;
    }
}

template <class Combo>
void ExpectCommitRule(void (Combo::*setText)(const QString&))
{
    using S = Step;
    // The third field of each case is 1 where the user changed the value and then left or pressed
    // Return. It is 0 where nothing changed, where only the program wrote, or where the box was
    // read-only.
    ExpectCommitCases<Combo, Step>(
        {
            {"pick and leave", {S::Enter, S::Pick, S::Leave}, 1},
            {"type and leave", {S::Enter, S::Type, S::Leave}, 1},
            {"no change", {S::Enter, S::Leave}, 0},
            {"enter key", {S::Enter, S::Pick, S::EnterKey}, 1},
            {"enter key then leave", {S::Enter, S::Pick, S::EnterKey, S::Leave}, 1},
            {"program text", {S::Enter, S::WriteText, S::Leave}, 0},
            {"program index", {S::Enter, S::WriteIndex, S::Leave}, 0},
            {"popup keeps the change",
             {S::Enter, S::Type, S::LeavePopup, S::EnterPopup, S::Leave}, 1},
            {"read-only", {S::Enter, S::ReadOnly, S::Pick, S::Type, S::EnterKey, S::Leave}, 0},
        },
        [] {
            auto combo = MakeCombo<Combo>();
            // Every case starts from a new combo at index 0.
            combo->SetItemIndex(0);
            return combo;
        },
        [setText](Combo& combo, Step step) { Do(combo, step, setText); });
}

template <class Combo>
void ExpectStateLooks()
{
    auto combo = MakeCombo<Combo>();
    // Clearing the text keeps glyphs away from the sampled points.
    combo->setEditText(QString());
    for (const StateLook& look : kStateLooks) {
        combo->setEnabled(look.enabled);
        combo->SetReadOnly(look.readOnly);
        const QImage image = Grab(*combo);
        const int mid = image.height() / 2;
        // Column 0 at mid-height and row 0 at column 20 are the frame. Column 1 and (20, mid) are
        // the background.
        EXPECT_EQ(PixelAt(image, 0, mid), look.border) << look.enabled << look.readOnly;
        EXPECT_EQ(PixelAt(image, 20, 0), look.border) << look.enabled << look.readOnly;
        EXPECT_EQ(PixelAt(image, 1, mid), look.background) << look.enabled << look.readOnly;
        EXPECT_EQ(PixelAt(image, 20, mid), look.background) << look.enabled << look.readOnly;
    }
}

} // namespace

TEST(HBFlatComboBox, ReadOnlyHoldsAgainstTheUser)
{
    ExpectReadOnlyHolds<THBFlatComboBox>(&THBFlatComboBox::SetText);
}

TEST(HBComboBoxEx, ReadOnlyHoldsAgainstTheUser)
{
    ExpectReadOnlyHolds<THBComboBoxEx>(&THBComboBoxEx::SetTextA);
}

TEST(HBFlatComboBox, CommitRule) { ExpectCommitRule<THBFlatComboBox>(&THBFlatComboBox::SetText); }

TEST(HBComboBoxEx, CommitRule) { ExpectCommitRule<THBComboBoxEx>(&THBComboBoxEx::SetTextA); }

TEST(HBFlatComboBox, StateColoursOfBackgroundAndFrame) { ExpectStateLooks<THBFlatComboBox>(); }

TEST(HBComboBoxEx, StateColoursOfBackgroundAndFrame) { ExpectStateLooks<THBComboBoxEx>(); }

TEST(FlatComboBox, FrameFollowsBorderStyle)
{
    TFlatComboBox combo;
    combo.resize(120, 24);
    combo.SetColor(0x00FFFF);
    combo.SetBorderColor(0xFF0000);
    combo.show();
    QImage image = Grab(combo);
    // Column 0 shows the border colour and column 1 the fill. With bsNone, column 0 shows the fill
    // instead.
    EXPECT_EQ(PixelAt(image, 0, 12), 0xFF0000u);
    EXPECT_EQ(PixelAt(image, 1, 12), 0x00FFFFu);
    combo.SetBorderStyle(TBorderStyle::bsNone);
    image = Grab(combo);
    EXPECT_EQ(PixelAt(image, 0, 12), 0x00FFFFu);
}

TEST(HBComboBoxes, InnerHintInAnEmptyText)
{
    THBFlatComboBox flat;
    THBComboBoxEx ex;
    // The two classes differ by default: the hint is off for the flat combo and on for the Ex one.
    // SetInerHint is called by the flat class's name as it stands.
    EXPECT_FALSE(flat.ShowInnerHint());
    EXPECT_TRUE(ex.ShowInnerHint());
    flat.SetShowInnerHint(true);
    flat.SetInerHint("choose");
    ex.SetInnerHint("choose");
    for (QComboBox* combo : {static_cast<QComboBox*>(&flat), static_cast<QComboBox*>(&ex)}) {
        combo->resize(140, 24);
        combo->show();
        const QRect inside(3, 3, 100, 18);
        // The hint's colour appears inside an empty combo and disappears once the text is "x".
        EXPECT_TRUE(HasColor(Grab(*combo), 0xBAC4C9, inside));
        combo->setEditText("x");
        EXPECT_FALSE(HasColor(Grab(*combo), 0xBAC4C9, inside));
    }
}

TEST(HBComboBoxes, TabAndMouseThroughARealWindowCommitOnce)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* flat = new THBFlatComboBox;
    auto* ex = new THBComboBoxEx;
    auto* last = new QLineEdit;
    for (QWidget* w : {static_cast<QWidget*>(flat), static_cast<QWidget*>(ex),
                       static_cast<QWidget*>(last)})
        layout->addWidget(w);
    flat->addItems({"a", "b"});
    ex->addItems({"a", "b"});
    int flatFired = 0, exFired = 0;
    flat->SetOnNewVal([&](THBFlatComboBox*) { ++flatFired; });
    ex->SetOnNewVal([&](THBComboBoxEx*) { ++exFired; });
    window.show();
    // The window must really be active so that Tab and mouse focus changes reach the combos as
    // they would for a user.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    flat->setFocus(Qt::TabFocusReason);
    // Typing "z" into the flat combo and Tab into ex, then Down and Tab out of ex, must fire each
    // one's OnNewVal exactly once.
    QTest::keyClicks(QApplication::focusWidget(), "z");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ex);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(flatFired, 1);
    EXPECT_EQ(exFired, 1);

    QTest::mouseClick(flat->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), "m");
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(flatFired, 2);
    // Clicking into flat and typing "m" after the "az" it kept, then clicking the line edit,
    // commits a second time, giving "azm".
    EXPECT_EQ(flat->currentText(), "azm");
}
