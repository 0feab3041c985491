/*
 * Checks the KVO model held by the fixture, together with the fake view it writes into, and a few
 * free helpers from the same headers. VersionFromSections and ScanSections tie the version to
 * which of four file sections are present. SetVersion turns that version into the twelve Features
 * flags, recomputing them only on a change or when forced. SetLoaded, SetModified and the line
 * cursor are driven directly, while ShowTimes and ShowProgramBits are checked through the grid
 * cells and check boxes of the fake view. The last tests cover the name tables, the parsing and
 * applying of flag lines, and the merging of control-button labels.
 */
#include <gtest/gtest.h>

#include "model/KvoNameTables.h"
#include "model/nastawy.h"
#include "tests/model/FakeKvoView.h"
#include "tests/model/ModelFixture.h"

namespace {

// Builds section flags from the four sections that decide the version; the fifth value is always
// false here, so it plays no part in these cases.
TSectionFlags Sections(bool a, bool b, bool c, bool d)
{
    return {a, b, c, d, false};
}

// Renders Features in order as '1' and '0' characters, so a whole feature set is compared in one
// assertion and a failure shows which flag differs.
std::string FeatureBits(const TKvo& kvo)
{
    std::string bits;
    for (bool f : kvo.Features)
        bits += f ? '1' : '0';
    return bits;
}

using KvoModel = ModelFixture<>;

}  // namespace

// Only four section patterns give a version: the first two sections give 1, adding the third gives
// 2, all four give 3, and the last two alone give 4. Any other pattern in the table, such as the
// first section alone or the first, third and fourth without the second, gives 0.
TEST(KvoVersion, FromSections)
{
    struct Case {
        TSectionFlags sections;
        int version;
    };
    const Case cases[] = {
        {Sections(true, true, false, false), 1}, {Sections(true, true, true, false), 2},
        {Sections(true, true, true, true), 3},   {Sections(false, false, true, true), 4},
        {Sections(true, false, false, false), 0}, {Sections(false, false, false, false), 0},
        {Sections(true, false, true, true), 0},   {Sections(false, true, true, true), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionFromSections(c.sections), c.version);
}

// A fresh model reports user level 2 with passwords already marked read, is neither loaded nor
// connected, and has version 0 with every feature off.
TEST_F(KvoModel, StartsAsOperatorWithNothingLoaded)
{
    EXPECT_EQ(kvo.GetUserLevel(), 2);
    EXPECT_TRUE(kvo.PasswordsRead);
    EXPECT_FALSE(kvo.IsLoaded());
    EXPECT_FALSE(kvo.Connected);
    EXPECT_EQ(kvo.Version, 0);
    EXPECT_EQ(FeatureBits(kvo), "000000000000");
}

TEST_F(KvoModel, FeaturesFollowTheVersion)
{
    // Entry v is the feature string for version v: version 2, for example, turns on flags 0 to 3,
    // 5 and 11, and version 4 turns on flags 4 to 11 only.
    const char* expected[] = {"000000000000", "111100000000", "111101000001", "111111111111",
                              "000011111111"};
    for (int v = 0; v <= 4; ++v) {
        // Forcing makes each call recompute, so no entry depends on the version set before it.
        kvo.SetVersion(static_cast<std::uint8_t>(v), true);
        EXPECT_EQ(FeatureBits(kvo), expected[v]) << v;
    }
}

TEST_F(KvoModel, SetVersionOnlyRecomputesOnChangeOrForce)
{
    kvo.SetVersion(3, false);
    kvo.Features[0] = false;  // a stale flag shows whether the features were recomputed
    kvo.SetVersion(3, false);
    // The second call with the same version and no force left the cleared flag alone, showing that
    // nothing was recomputed.
    EXPECT_FALSE(kvo.Features[0]);
    kvo.SetVersion(0, true);
    // A forced call does recompute, here down to version 0 with no features.
    EXPECT_EQ(FeatureBits(kvo), "000000000000");
}

// Only a change of version to 2 empties Port2_adr: version 3 keeps "17", the change from 3 to 2
// clears it, and setting 2 again, even forced, keeps a newly typed address.
TEST_F(KvoModel, VersionTwoEmptiesThePort2Address)
{
    view["Port2_adr"].text = "17";
    kvo.SetVersion(3, false);
    EXPECT_EQ(view["Port2_adr"].text, "17");
    kvo.SetVersion(2, false);
    EXPECT_EQ(view["Port2_adr"].text, "");
    view["Port2_adr"].text = "17";
    kvo.SetVersion(2, true);  // no change of version
    EXPECT_EQ(view["Port2_adr"].text, "17");
}

// Clearing the loaded flag also resets the version to 0, which turns every feature off, and
// forgets which sections were read.
TEST_F(KvoModel, UnloadingClearsVersionAndSectionsRead)
{
    kvo.SetLoaded(true);
    kvo.SetVersion(3, false);
    kvo.SectionsRead[secPorty] = true;
    kvo.SetLoaded(false);
    EXPECT_EQ(kvo.Version, 0);
    EXPECT_FALSE(kvo.SectionsRead[secPorty]);
    EXPECT_EQ(FeatureBits(kvo), "000000000000");
}

// OnChange fires only on a real change of the modified flag: true fires, the repeated true does
// not, and false fires again, giving 2.
TEST_F(KvoModel, ModifiedFiresOnChangeOnly)
{
    int fired = 0;
    kvo.OnChange = [&] { ++fired; };
    kvo.SetModified(true);
    kvo.SetModified(true);
    kvo.SetModified(false);
    EXPECT_EQ(fired, 2);
}

// ScanSections rebuilds SectionsInFile on each call and returns the version those sections give.
// Headers match whatever their case and the blanks around them, but need the colon. The three
// headers here give 2, adding " Porty: " gives all four and 3, and the last two alone give 4.
TEST_F(KvoModel, ScanSectionsIsLenient)
{
    kvo.Lines = {"KVO 012", "  NASTAWY:", "Blokady:", "zdarzenia: ", "porty", "Test we-wy:"};
    EXPECT_EQ(kvo.ScanSections(), 2);  // "porty" without the colon does not count
    EXPECT_TRUE(kvo.SectionsInFile[secZezwolenia]);
    EXPECT_FALSE(kvo.SectionsInFile[secPorty]);
    kvo.Lines.push_back(" Porty: ");
    EXPECT_EQ(kvo.ScanSections(), 3);
    kvo.Lines = {"Zdarzenia:", "Porty:"};
    EXPECT_EQ(kvo.ScanSections(), 4);
    EXPECT_FALSE(kvo.SectionsInFile[secNastawy]);
}

// ReadCodeLine takes Lines one at a time and splits each like SplitCodeLine: a line with no
// leading number gives code 0 and the whole line as the rest, and "801" gives an empty rest.
TEST_F(KvoModel, LineCursor)
{
    kvo.Lines = {"Komentarz:", "11 19200", "801", "TEST WE-WY:"};
    std::int32_t code = -1;
    std::string rest;
    ASSERT_TRUE(kvo.ReadCodeLine(code, rest));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(rest, "Komentarz:");
    ASSERT_TRUE(kvo.ReadCodeLine(code, rest));
    EXPECT_EQ(code, 11);
    EXPECT_EQ(rest, "19200");
    ASSERT_TRUE(kvo.ReadCodeLine(code, rest));
    EXPECT_EQ(code, 801);
    EXPECT_EQ(rest, "");
    ASSERT_TRUE(kvo.ReadCodeLine(code, rest));
    // With every line consumed the read fails and clears both outputs to 0 and an empty string
    // rather than keeping the last line's values.
    EXPECT_FALSE(kvo.ReadCodeLine(code, rest));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(rest, "");
    EXPECT_TRUE(kvo.EndOfLines());
}

// Image index i holds register 801 plus i, as the comments on the assignments show. ShowTimes
// fills column 1 of the grid: register 901's 25 shows as 250 in row 1, while 906 and 908 show
// their values as they are in rows 6 and 8, and row 20 shows 0.
TEST_F(KvoModel, ShowsTimesAndPermissionBits)
{
    kvo.SettingsImage[100] = 25;  // register 901
    kvo.SettingsImage[105] = 25;  // register 906
    kvo.SettingsImage[107] = 7;   // register 908
    kvo.SettingsImage[6] = 0xE000;  // register 807: bits 13, 14, 15
    kvo.SettingsImage[0] = 0x0041;  // register 801: boxes 801 and 807
    kvo.ShowTimes();
    kvo.ShowProgramBits();
    EXPECT_EQ(view.grid[1][1], "250");
    EXPECT_EQ(view.grid[6][1], "25");
    EXPECT_EQ(view.grid[8][1], "7");
    EXPECT_EQ(view.grid[20][1], "0");
    // ShowProgramBits checks box 910 but not 909 for 0xE000 in register 807, and for 0x0041 in
    // register 801, bits 0 and 6, it checks boxes 801 and 807 while 802 stays clear.
    EXPECT_TRUE(view["CheckBox910"].checked);
    EXPECT_FALSE(view["CheckBox909"].checked);
    EXPECT_TRUE(view["CheckBox801"].checked);
    EXPECT_TRUE(view["CheckBox807"].checked);
    EXPECT_FALSE(view["CheckBox802"].checked);
}

// Reset empties the names in both tables, here a state name and cause name 63.
TEST(KvoNameTables, ResetEmptiesBoth)
{
    KvoNames().StateNames[3] = "x";
    KvoNames().CauseNames[63] = "y";
    KvoNames().Reset();
    EXPECT_EQ(KvoNames().StateNames[3], "");
    EXPECT_EQ(KvoNames().CauseNames[63], "");
}

// ParseFlagLine splits the line into columns. A caption and a flag give both, with only "1"
// checking the box; a lone "1" or "0" gives no caption; one field that is not a flag, even with a
// single blank inside, becomes the caption unchecked; an empty line or three columns give no
// caption and unchecked.
TEST(KvoFlagLines, Parse)
{
    struct Case {
        const char* line;
        bool checked;
        const char* caption;
        bool hasCaption;
    };
    const Case cases[] = {
        {"nast_SZR5  1", true, "nast_SZR5", true},
        {"nast_SZR5  0", false, "nast_SZR5", true},
        {"nast_SZR5  x", false, "nast_SZR5", true},
        {"1", true, "", false},
        {"0", false, "", false},
        {"single word", false, "single word", true},
        {"", false, "", false},
        {"a  b  c", false, "", false},
    };
    for (const Case& c : cases) {
        // The outputs start opposite to what each case expects, and the caption as "stale", so
        // every case proves that all three outputs are written.
        bool checked = !c.checked;
        bool hasCaption = !c.hasCaption;
        std::string caption = "stale";
        ParseFlagLine(c.line, checked, caption, hasCaption);
        EXPECT_EQ(checked, c.checked) << c.line;
        EXPECT_EQ(caption, c.caption) << c.line;
        EXPECT_EQ(hasCaption, c.hasCaption) << c.line;
    }
}

// ApplyFlagLine returns true in each case here. A caption and a flag set both; a lone flag sets
// Checked and hides the box with an empty caption; a lone word sets the caption but keeps Checked;
// an empty line or three columns leave the box as it was.
TEST(KvoFlagLines, Apply)
{
    struct Case {
        const char* line;
        bool checked;
        const char* caption;
        bool visible;
    };
    // The box starts visible, checked and captioned "old".
    const Case cases[] = {
        {"nast_SZR5  0", false, "nast_SZR5", true},
        {"1", true, "", false},
        {"0", false, "", false},
        {"word", true, "word", true},  // Checked is kept
        {"", true, "old", true},       // nothing changes
        {"a  b  c", true, "old", true},
        {"  0", false, "", false},  // an empty caption hides the box
    };
    for (const Case& c : cases) {
        FakeKvoView view;
        // A fresh view per case, so each line is applied to the same starting box.
        view["CheckBox805"] = {"old", true, true, true};
        EXPECT_TRUE(ApplyFlagLine(view, "CheckBox805", c.line));
        EXPECT_EQ(view["CheckBox805"].checked, c.checked) << c.line;
        EXPECT_EQ(view["CheckBox805"].text, c.caption) << c.line;
        EXPECT_EQ(view["CheckBox805"].visible, c.visible) << c.line;
    }
}

// AppendControlLabel returns the caption with a comma and the label added, or the other text when
// one of them is empty. A label can also be left out: "PPZsb" adds nothing to "PPZ" and "Q1"
// nothing to "Q 1", but "PPZ" is added to "PPZw".
TEST(KvoControlButtons, Labels)
{
    // In the second example only the first "PPZw" becomes "PPZ", while in the first each of the
    // three kinds is shortened.
    EXPECT_EQ(NormalizeControlKind("PPZw PPZsb SPPw"), "PPZ PPZ SPP");
    EXPECT_EQ(NormalizeControlKind("PPZw PPZw"), "PPZ PPZw");
    struct Case {
        const char* caption;
        const char* label;
        const char* result;
    };
    const Case cases[] = {
        {"", "A", "A"},
        {"A", "B", "A,B"},
        {"PPZ", "PPZsb", "PPZ"},
        {"PPZw", "PPZ", "PPZw,PPZ"},
        {"Q 1", "Q1", "Q 1"},
        {"A", "", "A"},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppendControlLabel(c.caption, c.label), c.result) << c.caption << "|" << c.label;
}
