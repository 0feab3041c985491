/*
 * Checks how the model reads the settings form into its register image and port settings: the time
 * rows of the grid, the permission check boxes, the comment memo and serial port 2. Each case
 * fills the fake view's cells and controls, fills the image with a marker value, calls a collector
 * on kvo, then compares registers, the error text and status panel 1.
 */
#include <gtest/gtest.h>

#include <optional>

#include "model/KvoNameTables.h"
#include "model/nastawy.h"
#include "platform/SysUtils.h"
#include "tests/model/FakeKvoView.h"
#include "tests/model/ModelFixture.h"

namespace {

class KvoCollector : public ModelFixture<> {
protected:
    // Adding memoComment makes the fake know that control. Putting "0" in time rows 1 to 20 lets
    // each case see only the row it changes.
    void SetUp() override
    {
        ModelFixture::SetUp();
        view.controls["memoComment"];
        kvo.SectionsInFile[secNastawy] = true;
        kvo.SectionsInFile[secZezwolenia] = true;
        for (int row = 1; row <= 20; ++row)
            view.grid[row][1] = "0";
    }
};

std::string TimesError(int row, const std::string& text, const std::string& reason)
{
    return "Błędna nastawa w zakładce \"Czasy działania\"; nastawa nr " + std::to_string(row) + ": " +
           text + " (" + reason + ")";
}

}  // namespace

// Row r lands in register 900 + r. Most rows are divided by 10, with a half going to the even
// neighbour: 1505 gives 150, 1515 gives 152, -5 gives 0, and -15 gives -2, which is refused. Rows
// 6 and 8 keep the number as it stands. Text that is not an integer, even one too large to read,
// is refused.
TEST_F(KvoCollector, TimesTurnIntoRegisters)
{
    struct Case {
        int row;
        const char* text;
        std::optional<std::uint16_t> reg;  // none: the row is refused
        const char* reason = "";
    };
    const Case cases[] = {
        {1, "1500", 150},
        {1, " 1504 ", 150},
        {1, "1505", 150},  // a tie goes to the even neighbour
        {1, "1515", 152},
        {1, "1516", 152},
        {2, "25", 2},
        {2, "35", 4},
        {2, "-5", 0},
        {2, "+40", 4},
        {3, "655354", 65535},
        {6, "15", 15},  // rows 6 and 8 hold the register itself
        {8, "25", 25},
        {6, "65535", 65535},
        {4, "", std::nullopt, "'' nie jest poprawną liczbą całkowitą"},
        {4, "1,5", std::nullopt, "'1,5' nie jest poprawną liczbą całkowitą"},
        {2, "-10", std::nullopt, "wartość rejestru -1 poza zakresem <0..65535>"},
        {2, "-15", std::nullopt, "wartość rejestru -2 poza zakresem <0..65535>"},
        {3, "655355", std::nullopt, "wartość rejestru 65536 poza zakresem <0..65535>"},
        {8, "65536", std::nullopt, "wartość rejestru 65536 poza zakresem <0..65535>"},
        {6, "99999999999", std::nullopt, "'99999999999' nie jest poprawną liczbą całkowitą"},
    };
    // The cell goes back to "0" at once, so the next case starts from a grid that passes.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " [" + c.text + "]");
        kvo.SettingsImage.fill(7);
        view.grid[c.row][1] = c.text;
        err.clear();
        const bool ok = kvo.TimesFromGrid(err);
        view.grid[c.row][1] = "0";
        const std::uint16_t reg = kvo.SettingsRegister(900 + c.row);
        if (c.reg) {
            EXPECT_TRUE(ok) << err;
            EXPECT_EQ(reg, *c.reg);
            EXPECT_EQ(kvo.SettingsRegister(920), 0);
            continue;
        }
        EXPECT_FALSE(ok);
        const std::string trimmed = platform::Trim(c.text);
        EXPECT_EQ(err, TimesError(c.row, trimmed, c.reason));
        EXPECT_EQ(view.status[1], err);
        // Rows before the bad one are stored, the bad one and those after keep their values.
        EXPECT_EQ(kvo.SettingsRegister(900 + c.row - 1), c.row == 1 ? 7 : 0);
        EXPECT_EQ(reg, 7);
        EXPECT_EQ(kvo.SettingsRegister(920), 7);
    }
}

// Box 801 + k sets bit k % 16 of register 801 + k / 16. So box 816 gives 0x8000, box 817 gives bit
// 0 of register 802, and box 910 (k = 109) gives bit 13 of register 807. Hidden and disabled boxes
// still count, unchecked boxes clear their bits, and register 808 keeps the fill.
TEST_F(KvoCollector, PermissionBitsFromEveryBox)
{
    kvo.SettingsImage.fill(0xFFFF);
    view["CheckBox807"].checked = true;
    view["CheckBox910"].checked = true;
    view["CheckBox816"].checked = true;
    view["CheckBox817"].checked = true;
    view["CheckBox817"].visible = false;
    view["CheckBox817"].enabled = false;
    ASSERT_TRUE(kvo.PermissionsFromCheckBoxes(err));
    EXPECT_EQ(kvo.SettingsRegister(801), 64 | 0x8000);
    EXPECT_EQ(kvo.SettingsRegister(802), 1);
    for (int reg = 803; reg <= 806; ++reg)
        EXPECT_EQ(kvo.SettingsRegister(reg), 0) << reg;
    EXPECT_EQ(kvo.SettingsRegister(807), 8192);
    EXPECT_EQ(kvo.SettingsRegister(808), 0xFFFF) << "past the permission words";
}

// With no section marked, only the comment is taken. The memo splits at both CRLF and LF, keeping
// the empty middle line, and the registers keep the 9 fill.
TEST_F(KvoCollector, CollectsOnlyTheSectionsOfTheLoadedFile)
{
    view["memoComment"].text = "pierwsza\r\n\ntrzecia";
    view.grid[1][1] = "1500";
    view["CheckBox801"].checked = true;
    kvo.SectionsInFile = {};
    kvo.SettingsImage.fill(9);
    view.status[1] = "poprzedni";
    ASSERT_TRUE(kvo.CollectFromForm(err)) << err;
    EXPECT_EQ(kvo.Comment, (std::vector<std::string>{"pierwsza", "", "trzecia"}));
    EXPECT_EQ(view.status[1], "");
    EXPECT_EQ(kvo.SettingsRegister(801), 9);
    EXPECT_EQ(kvo.SettingsRegister(901), 9);

    kvo.SectionsInFile[secNastawy] = true;
    kvo.SectionsInFile[secZezwolenia] = true;
    ASSERT_TRUE(kvo.CollectFromForm(err)) << err;
    EXPECT_EQ(kvo.SettingsRegister(901), 150);
    EXPECT_EQ(kvo.SettingsRegister(801), 1);

    // A bad time stops the collection before the permissions.
    view.grid[5][1] = "x";
    view["CheckBox802"].checked = true;
    // Box 802 would make register 801 read 3, but the bad time in row 5 ends the collection first.
    EXPECT_FALSE(kvo.CollectFromForm(err));
    EXPECT_EQ(kvo.SettingsRegister(801), 1);
    EXPECT_EQ(view.status[1], err);

    // An empty memo gives no comment lines, not one empty line.
    view["memoComment"].text = "";
    view.grid[5][1] = "0";
    ASSERT_TRUE(kvo.CollectFromForm(err));
    EXPECT_TRUE(kvo.Comment.empty());
}

// Version 3 trims the speed but not the parity, so " Brak" is refused. Version 2 writes only the
// address and leaves the codes at 99. Version 1 writes none of the three.
TEST_F(KvoCollector, Port2ValuesByVersion)
{
    struct Case {
        std::uint8_t version;
        const char* bps;
        const char* par;
        const char* adr;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {3, " 4800 ", "nieparzysta", "247", ""},
        {3, "14400", "Brak", "1", "Konfiguracja portu szeregowego 2, ustaw paramertr: Bity na sekundę"},
        {3, "9600", " Brak", "1", "Konfiguracja portu szeregowego 2, ustaw paramertr: Parzystość"},
        {3, "9600", "Brak", "248",
         "Konfiguracja portu szeregowego adres, wartość 248 poza zakresem <1..247>"},
        {4, "9600", "Brak", "x", "Konfiguracja portu szeregowego adres, wartość x poza zakresem <1..247>"},
        {2, "zły", "zła", "5", ""},  // version 2 writes the address only
        {2, "9600", "Brak", "0", "Konfiguracja portu szeregowego adres, wartość 0 poza zakresem <1..247>"},
        {1, "zły", "zła", "zły", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.bps + " " + c.par + " " + c.adr);
        kvo.SetVersion(c.version, true);
        kvo.SectionsInFile = {false, false, false, true, false};
        view["Port2_bps"].text = c.bps;
        view["Port2_par"].text = c.par;
        view["Port2_adr"].text = c.adr;
        kvo.Port2Conf.BaudCode = kvo.Port2Conf.ParityCode = kvo.Port2Conf.Address = 99;
        err.clear();
        const bool ok = kvo.CollectFromForm(err);
        EXPECT_EQ(ok, *c.error == '\0');
        EXPECT_EQ(err, c.error);
        if (c.version == 3 && ok) {
            EXPECT_EQ(kvo.Port2Conf.BaudCode, 4);
            EXPECT_EQ(kvo.Port2Conf.ParityCode, 1);
            EXPECT_EQ(kvo.Port2Conf.Address, 247);
        }
        if (c.version == 2) {
            EXPECT_EQ(kvo.Port2Conf.BaudCode, 99);
            EXPECT_EQ(kvo.Port2Conf.ParityCode, 99);
        }
        if (c.version == 1) {
            EXPECT_EQ(kvo.Port2Conf.Address, 99);
        }
    }
}
