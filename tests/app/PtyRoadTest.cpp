// The real main window over a pseudo-terminal.
#include <QTabWidget>

#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"

TEST_F(PtyRoad, ConnectsAndReadsTheSettings)
{
    WriteSettings("KVO001.txt", VersionSettingsFile(3));
    sim.Set(901, 25);
    sim.Set(1285, 6);
    TForm1& form = Show();
    ASSERT_TRUE(Kvo().Connected);
    form.N1Click();
    EXPECT_EQ(form.GridCell(1, 1), "250");
    EXPECT_EQ(form.ControlText("Port2_bps"), "19200");
    EXPECT_EQ(form.StatusText(1), "Odczytano nastawy");
    EXPECT_EQ(form.PageControl().currentWidget(), form.Control("tsPrgDzialania"));
    EXPECT_EQ(form.LampColor(), 0x008000u);
}
