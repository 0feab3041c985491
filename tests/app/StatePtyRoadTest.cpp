// The state poll, a command and a login through the real main window over a pseudo-terminal.
#include <QPushButton>

#include <functional>

#include "model/ControlNames.h"
#include "tests/app/RoadFixture.h"
#include "tests/model/SettingsFixtures.h"

namespace {

class StatePtyRoad : public PtyRoad {
protected:
    TForm1& Start()
    {
        WriteSettings("KVO001.txt", VersionSettingsFile(2));
        TForm1& form = Show({"kvo", "-debug"});
        EXPECT_TRUE(Kvo().Connected);
        return form;
    }
    // Runs the event loop, and with it the poll timer, until Done or 5 s.
    bool WaitFor(const std::function<bool()>& done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    void Click(const std::string& name)
    {
        static_cast<QPushButton*>(Form().Control(name))->click();
    }
};

TEST_F(StatePtyRoad, TheStateTabFollowsTheControllersRegisters)
{
    TForm1& form = Start();
    sim.Set(1313, 0x0004);  // bit 2 of the third word: state bit 35
    SelectTab(ctl::tsBiezace);
    EXPECT_TRUE(WaitFor([&] { return form.ControlChecked(ctl::StateBox(35)); }));
    sim.Set(1313, 0);
    sim.Set(1320, 0x8000);
    EXPECT_TRUE(WaitFor([&] { return form.ControlChecked(ctl::StateBox(160)); }));
    EXPECT_FALSE(form.ControlChecked(ctl::StateBox(35)));
}

TEST_F(StatePtyRoad, ABreakerCommandArrivesOnceThePollEnablesIt)
{
    TForm1& form = Start();
    sim.Set(1319, 1 << 3);
    SelectTab(ctl::tsSterowanie);
    ASSERT_TRUE(WaitFor([&] { return form.ControlEnabled(ctl::BreakerCloseButton(1)); }));
    sim.ClearLog();
    dialogs.ExpectMessage("Potwierdź polecenie", TMsgResult::Yes,
                          "Czy na pewno wysłać polecenie: Q1 imp zał");
    Click(ctl::BreakerCloseButton(1));
    bool written = false;
    for (const SimRequest& r : sim.Log())
        written = written || (r.function == 6 && r.reg == 1269 && r.value == 1);
    EXPECT_TRUE(written);
}

TEST_F(StatePtyRoad, LogsInAndChangesAPassword)
{
    TForm1& form = Start();
    sim.Set(879, 1111);
    sim.Set(880, 2222);
    SelectTab(ctl::tsHasla);
    Click(ctl::btnLogOut);
    form.SetControlText(ctl::cbLoginUserType, "Operator");
    form.SetControlText(ctl::edPass, "2222");
    Click(ctl::btnLogIn);
    EXPECT_EQ(Kvo().GetUserLevel(), 2);

    form.SetControlText(ctl::cbChangepwd_usr, "Operatora");
    ASSERT_TRUE(form.ControlEnabled(ctl::btnChangePwd));
    form.SetControlText(ctl::edChangepwd_pwd, "3333");
    form.SetControlText(ctl::edChangepwd_pwd2, "3333");
    dialogs.ExpectMessage("Intormacja", TMsgResult::Ok, "Zapis przeszedł pomyślnie");
    Click(ctl::btnChangePwd);
    EXPECT_EQ(sim.Get(880), 3333);
}

}  // namespace
