/*
 * Checks that a new start of the version list holds only the unit's own line. It also checks that
 * AddVersionInfo stores each line without its last two characters, so inputs of two characters or
 * fewer are stored empty.
 */
#include <gtest/gtest.h>

#include "device/VersionListUnit.h"

TEST(VersionListUnit, StartsWithItsOwnLineAndCutsTheLastTwoCharacters)
{
    InitVersionListUnit();
    ASSERT_EQ(VersionList().size(), 1u);
    EXPECT_EQ(VersionList()[0], "$Id: VersionListUnit.cpp 1.0");

    struct Case { const char* line; const char* stored; };
    const Case cases[] = {
        {"$Header: MdbComp.pas 1.7 $", "$Header: MdbComp.pas 1.7"},
        {"ab", ""},
        {"a", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        AddVersionInfo(c.line);
        EXPECT_EQ(VersionList().back(), c.stored) << c.line;
    }
    InitVersionListUnit(); // a new start makes a new list
    EXPECT_EQ(VersionList().size(), 1u);
}
