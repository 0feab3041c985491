/*
 * Checks the LED control by grabbing its parent's pixels and, separately, by counting calls of its
 * change callback. The lamp is expected as a 17-by-17 image centred in the control, with the
 * parent's window colour showing through its corners, and with a body colour that follows the lit
 * and unlit settings. Each test builds a fresh Fixture, so the control is always a child of a
 * shown parent whose background colour is known.
 */
#include <gtest/gtest.h>

#include "WidgetPixels.h"
#include "controls/UxLED.h"

#include <QTest>

namespace {

// Background colour of the parent, distinct from every lamp colour, so a corner pixel equal to it
// shows that the lamp leaves that pixel undrawn.
constexpr TColor kParent = 0x123456;

struct Fixture {
    QWidget parent;
    TUxLED* led;
    Fixture()
    {
        parent.resize(40, 40);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, ToQColor(kParent));
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        led = new TUxLED(&parent);
        led->move(0, 0);
        parent.show();
    }
};

// Pixel of the lamp at (x, y) of its image, grabbed through the parent.
TColor Lamp(Fixture& f, int x, int y)
{
    const QImage image = Grab(f.parent);
    // Offset of the centred 17-pixel image inside the control, using integer division: at 17x17 it
    // is (0, 0), and after resize(23, 21) it is (3, 2), so lamp pixel (10, 10) is read at parent
    // pixel (13, 12).
    const QPoint origin = f.led->pos() + QPoint((f.led->width() - 17) / 2,
                                                (f.led->height() - 17) / 2);
    return PixelAt(image, origin.x() + x, origin.y() + y);
}

} // namespace

TEST(UxLED, LampPixelsOverTheParent)
{
    Fixture f;
    EXPECT_EQ(f.led->size(), QSize(17, 17));
    struct Case {
        int x, y;
        TColor color;
    };
    const Case cases[] = {
        {10, 10, clLime}, {8, 13, clLime},              // body
        {8, 2, clGray},   {2, 8, clGray}, {14, 8, clGray}, {8, 14, clGray}, // rim
        {6, 5, clWhite},  {8, 5, clWhite}, {5, 8, clWhite}, {6, 7, clWhite}, // highlight
        {0, 0, kParent},  {1, 1, kParent}, {16, 16, kParent}, {3, 3, kParent}, // corners
        {8, 1, kParent},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lamp(f, c.x, c.y), c.color) << c.x << "," << c.y;

    // The off colour is set while the lamp is lit, so the body stays lime until SetStatus(false)
    // shows the new colour.
    f.led->SetColorOff(clBlue); // while lit nothing changes
    EXPECT_EQ(Lamp(f, 10, 10), clLime);
    f.led->SetStatus(false);
    EXPECT_EQ(Lamp(f, 10, 10), clBlue);
    EXPECT_EQ(Lamp(f, 8, 2), clGray);
    EXPECT_EQ(Lamp(f, 6, 5), clWhite);
    EXPECT_EQ(Lamp(f, 0, 0), kParent);
    f.led->SetColor(clRed);
    EXPECT_EQ(Lamp(f, 10, 10), clRed);

    f.led->resize(23, 21); // the image stays centred
    EXPECT_EQ(Lamp(f, 10, 10), clRed);
    EXPECT_EQ(Lamp(f, 0, 0), kParent);
}

TEST(UxLED, BlinkTimerAndAutoSize)
{
    Fixture f;
    int changes = 0;
    f.led->SetOnChange([&](TUxCustomLED*) { ++changes; });
    f.led->SetInterval(20);
    f.led->SetActive(true);
    // With a 20 ms interval, at least two changes must arrive within the 2000 ms limit; after
    // SetActive(false) the count must stay frozen over 80 ms.
    QTRY_VERIFY_WITH_TIMEOUT(changes >= 2, 2000);
    f.led->SetActive(false);
    const int stopped = changes;
    QTest::qWait(80);
    EXPECT_EQ(changes, stopped);

    // An interval of 0 makes activation produce no changes at all in 80 ms.
    f.led->SetInterval(0);
    f.led->SetActive(true);
    QTest::qWait(80);
    EXPECT_EQ(changes, stopped);

    // With AutoSize on, a resize is overridden back to 17x17; with it off, the requested size is
    // kept.
    f.led->SetAutoSize(true);
    f.led->resize(30, 30);
    EXPECT_EQ(f.led->size(), QSize(17, 17));
    f.led->SetAutoSize(false);
    f.led->resize(30, 30);
    EXPECT_EQ(f.led->size(), QSize(30, 30));
}
