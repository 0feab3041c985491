// The real main window over a pseudo-terminal.
#include <QTabWidget>

#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"

TEST_F(PtyRoad, ConnectsAndReadsTheSettings)
{
    TForm1& form = ShowVersion3();
    ASSERT_TRUE(Kvo().Connected);
    form.N1Click();
    EXPECT_EQ(form.GridCell(1, 1), "250");
    EXPECT_EQ(form.ControlText("Port2_bps"), "19200");
    EXPECT_EQ(form.StatusText(1), "Odczytano nastawy");
    EXPECT_EQ(form.PageControl().currentWidget(), form.Control("tsPrgDzialania"));
    EXPECT_EQ(form.LampColor(), 0x008000u);
}

// A port 2 register that does not answer over the terminal: the times read are shown, port 2
// keeps what the tab showed, and the boxes say which parts were read.
TEST_F(PtyRoad, APartlyFailedReadShowsOnlyWhatWasRead)
{
    TForm1& form = ShowVersion3();
    ASSERT_TRUE(Kvo().Connected);
    form.SetControlText("Port2_bps", "9600");
    sim.AddFault({3, 1294, SimFault::Silence});
    const std::string err = "Nieudana próba odczytu parametrów portu szeregowego 2 (Adres urządzenia)\r\n"
                            "Odczytano czasy działania i programowanie działania; parametrów portu "
                            "szeregowego 2 nie odczytano: zakładka \"Porty KVO\" pokazuje wartości "
                            "sprzed odczytu";
    dialogs.ExpectMessage("", TMsgResult::Ok, err);
    dialogs.ExpectMessage("Błąd odczytu z KVO", TMsgResult::Ok, err);
    form.N1Click();
    EXPECT_EQ(form.GridCell(1, 1), "250");
    EXPECT_EQ(form.ControlText("Port2_bps"), "9600");
    EXPECT_EQ(form.StatusText(1), "Odczytano nastawy bez portu 2");
}
