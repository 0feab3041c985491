// Login controls on the real main window.
#include <QLineEdit>
#include <QPushButton>

#include "controls/HBCheckBox.h"
#include "model/ControlNames.h"
#include "tests/app/RoadFixture.h"

namespace {

// The controls of the tab "Hasła" in the real main window.
TEST_F(Road, LoginControlsFollowTheLevelAndTheShowBoxes)
{
    // A file holding only its header line is enough to open the window.
    WriteSettings("KVO001.txt", "KVO 001\r\n");
    TForm1& form = Show({"kvo", "-debug"});
    // The login below enters "0042" against the 42 placed here at 880.
    sim.Set(880, 42);
    SelectTab(ctl::tsHasla);
    auto edit = [&](const char* name) { return static_cast<QLineEdit*>(form.Control(name)); };
    auto click = [&](const char* name) { static_cast<QPushButton*>(form.Control(name))->click(); };
    EXPECT_EQ(edit(ctl::edPass)->text(), "");
    EXPECT_EQ(edit(ctl::edPass)->echoMode(), QLineEdit::Password);
    // The user starts as Operator, so login is disabled, logout enabled and the password edit
    // hidden.
    EXPECT_FALSE(form.ControlEnabled(ctl::btnLogIn)) << "an Operator from the start";
    EXPECT_TRUE(form.ControlEnabled(ctl::btnLogOut));
    EXPECT_FALSE(form.ControlVisible(ctl::edPass));

    // Logging out drops to level 0 and swaps which button is enabled.
    click(ctl::btnLogOut);
    EXPECT_EQ(Kvo().GetUserLevel(), 0);
    EXPECT_TRUE(form.ControlEnabled(ctl::btnLogIn));
    EXPECT_FALSE(form.ControlEnabled(ctl::btnLogOut));
    EXPECT_TRUE(form.ControlVisible(ctl::edPass));
    // The show box switches the edit from Password to Normal echo.
    static_cast<THBCheckBox*>(form.Control(ctl::chbPasswdVisible))->Click();
    EXPECT_EQ(edit(ctl::edPass)->echoMode(), QLineEdit::Normal);

    form.SetControlText(ctl::cbChangepwd_usr, "Operatora");
    // Changing the Operator password stays disabled until a login has succeeded.
    EXPECT_FALSE(form.ControlEnabled(ctl::btnChangePwd)) << "nothing read yet";

    form.SetControlText(ctl::edPass, "0042");
    // "0042" logs in at level 2, hides the edit and enables changing passwords.
    click(ctl::btnLogIn);
    EXPECT_EQ(Kvo().GetUserLevel(), 2);
    EXPECT_FALSE(form.ControlVisible(ctl::edPass));
    EXPECT_TRUE(form.ControlEnabled(ctl::btnChangePwd));
    EXPECT_EQ(edit(ctl::edChangepwd_pwd)->echoMode(), QLineEdit::Password);
    static_cast<THBCheckBox*>(form.Control(ctl::chbChangepwd_showpasswd))->Click();
    EXPECT_EQ(edit(ctl::edChangepwd_pwd2)->echoMode(), QLineEdit::Normal);
}

}  // namespace
