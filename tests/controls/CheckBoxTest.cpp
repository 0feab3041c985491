/*
 * Tests the two check box controls through their drawn pixels, the input that changes their state,
 * and caption fitting. Colours are sampled by grabbing the shown widget and reading single pixels
 * at offsets from the box's corner. A state test follows how mouse clicks, double clicks, Space,
 * auto-repeat and Click() move TUxXPCheckbox between states and how many OnClick calls each one
 * causes. ShownCheckCaption is checked for when it wraps a caption and when it cuts it with an
 * ellipsis. THBCheckBox's read-only mode must block mouse, Space and accelerator input but still
 * allow SetChecked.
 */
#include <gtest/gtest.h>

#include "WidgetPixels.h"
#include "controls/HBCheckBox.h"
#include "controls/UxXPCheckCtrls.h"

#include <QShortcutEvent>
#include <QTest>

namespace {
// The box stands 2 px from the left, its top at (17 - 13) / 2 = 2; the mark 3 px inside it.
constexpr int kBox = 2;
// For example, kMark = 2 + 3 = 5, so the tick's row 0 sample at (kMark + 6, kMark) is pixel (11,
// 5).
constexpr int kMark = kBox + 3;
} // namespace

TEST(UxXPCheckbox, BoxMarkAndBackgroundPixels)
{
    TUxXPCheckbox box;
    box.SetColor(0xBAC4C9);
    box.SetCaption("Stan");
    box.show();
    // The default size of 161×17 gives the 17 used for the box's top in the comment above.
    EXPECT_EQ(box.size(), QSize(161, 17));

    struct Case {
        TCheckBoxState state;
        QPoint at;
        TColor color;
        // When equal is false the pixel must differ from the colour. For example, unchecked has no
        // tick colour at the point where checked draws one.
        bool equal = true;
    };
    const Case cases[] = {
        {TCheckBoxState::cbUnchecked, {kBox, kBox}, 0x845118},           // frame
        {TCheckBoxState::cbUnchecked, {kBox + 12, kBox + 12}, 0x845118},
        {TCheckBoxState::cbUnchecked, {kBox + 1, kBox + 1}, 0xFFFFFF},   // gradient top
        {TCheckBoxState::cbUnchecked, {kBox + 1, kBox + 11}, 0xE7EBEF},  // gradient bottom
        {TCheckBoxState::cbUnchecked, {kMark + 6, kMark}, 0x21A621, false},
        {TCheckBoxState::cbChecked, {kMark + 6, kMark}, 0x21A621},        // tick, row 0
        {TCheckBoxState::cbChecked, {kMark, kMark + 2}, 0x21A621},        // row 2 "BSSSBBB"
        {TCheckBoxState::cbChecked, {kMark + 1, kMark + 2}, 0x21A621, false}, // transparent
        {TCheckBoxState::cbChecked, {kMark + 2, kMark + 6}, 0x21A621},    // row 6 "SSBSSSS"
        {TCheckBoxState::cbGrayed, {kMark + 1, kMark + 2}, 0x71C671},
        {TCheckBoxState::cbGrayed, {kMark + 6, kMark + 6}, 0x71C671},
        {TCheckBoxState::cbChecked, {0, 0}, 0xBAC4C9},                    // background
        {TCheckBoxState::cbChecked, {160, 16}, 0xBAC4C9},
    };
    // AllowGrayed is set before the loop, because without it a request for cbGrayed is refused and
    // the grey cases would test the unchecked box.
    box.SetAllowGrayed(true);
    for (const Case& c : cases) {
        box.SetState(c.state);
        EXPECT_EQ(PixelAt(Grab(box), c.at.x(), c.at.y()) == c.color, c.equal)
            << int(c.state) << " " << c.at.x() << "," << c.at.y();
    }
}

TEST(UxXPCheckbox, ClicksKeysAndStates)
{
    TUxXPCheckbox box;
    box.show();
    int clicks = 0;
    box.SetOnClick([&](TUxXPCustomCheckControl*) { ++clicks; });

    // The point (5, 8) lies inside the box, so the click toggles it on and fires the first
    // OnClick.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(box.State(), TCheckBoxState::cbChecked);
    const QPointF at(5, 8);
    // Press, release, double click, release: Qt delivers the double click as the second press. The
    // box toggles twice, so it ends checked with 1 + 2 = 3 clicks.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, box.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&box, &event); // a double click: two more clicks
    }
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 3);
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 3); // Space is not a click

    box.SetState(TCheckBoxState::cbGrayed); // refused without AllowGrayed
    EXPECT_EQ(box.State(), TCheckBoxState::cbUnchecked);
    box.SetAllowGrayed(true);
    // With AllowGrayed set, each Click() moves Unchecked, then Checked, then Grayed, then back to
    // Unchecked. Checked() is true only in the cbChecked state.
    for (TCheckBoxState expected : {TCheckBoxState::cbChecked, TCheckBoxState::cbGrayed,
                                    TCheckBoxState::cbUnchecked}) {
        box.Click();
        EXPECT_EQ(box.State(), expected);
        EXPECT_EQ(box.Checked(), expected == TCheckBoxState::cbChecked);
    }
    // Space only toggles Checked, once per press, even where a click would grey the box.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    for (bool expected : {true, false}) {
        QTest::keyClick(&box, Qt::Key_Space);
        QApplication::sendEvent(&box, &repeat);
        EXPECT_EQ(box.Checked(), expected);
        EXPECT_EQ(box.State(), expected ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
    }
    // 6 = the 3 earlier clicks + 3 Click() calls. Neither the Space presses nor the repeat events
    // add any.
    EXPECT_EQ(clicks, 6);
    box.SetState(TCheckBoxState::cbGrayed);
    // Turning AllowGrayed off while the box is grey moves it to Unchecked.
    box.SetAllowGrayed(false);
    EXPECT_EQ(box.State(), TCheckBoxState::cbUnchecked);
}

// A caption whose wrapped lines do not fit the box's height shows as one line cut with an
// ellipsis; one that fits wraps.
TEST(UxXPCheckbox, CaptionWrapsOrEndsWithAnEllipsis)
{
    const QFontMetrics metrics(QFont("Tahoma", 8));
    int flags = 0;
    const QString name = QString::fromUtf8("Napięcie sieci 1");
    // A height of 17 leaves room for one line only. The caption is cut to fit 80 px, ends in
    // U+2026, and the word-wrap flag is cleared.
    const QString cut = ShownCheckCaption(metrics, QRect(0, 0, 80, 17), name, Qt::AlignLeft, flags);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_FALSE(flags & Qt::TextWordWrap);
    EXPECT_LE(metrics.horizontalAdvance(cut), 80);
    // A height of 60 lets the wrapped lines fit, so the whole caption is returned and the flag is
    // set.
    EXPECT_EQ(ShownCheckCaption(metrics, QRect(0, 0, 80, 60), name, Qt::AlignLeft, flags), name);
    EXPECT_TRUE(flags & Qt::TextWordWrap);
    // At 300 px wide the caption fits on one line and comes back whole. The flags are not checked
    // here.
    EXPECT_EQ(ShownCheckCaption(metrics, QRect(0, 0, 300, 17), name, Qt::AlignLeft, flags), name);
}

TEST(HBCheckBox, ReadOnlyRefusesTheUserButNotTheProgram)
{
    THBCheckBox box;
    // The "&" makes Alt+W the box's accelerator, which the shortcut event below (id 0) simulates.
    box.SetCaption("&Widoczne");
    box.show();
    int clicks = 0;
    box.SetOnClick([&](TUxXPCustomCheckControl*) { ++clicks; });
    box.SetReadOnly(true);

    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 8));
    QTest::keyClick(&box, Qt::Key_Space);
    QShortcutEvent accelerator(QKeySequence(Qt::ALT | Qt::Key_W), 0);
    QApplication::sendEvent(&box, &accelerator);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 0);

    // Read-only blocks only the user; the program's SetChecked still applies.
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());

    box.SetReadOnly(false);
    // Once read-only is off, the same accelerator toggles the box and counts one click.
    QApplication::sendEvent(&box, &accelerator);
    EXPECT_FALSE(box.Checked());
    EXPECT_EQ(clicks, 1);
}
