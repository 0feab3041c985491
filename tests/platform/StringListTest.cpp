/*
 * Checks that SplitLines breaks text at CRLF, lone LF or lone CR, adds no empty line for a final
 * line end and stops at the first NUL, and that LinesToText ends each line, with CRLF unless told
 * otherwise, so its output splits back unchanged.
 */
#include "platform/StringList.h"

#include <gtest/gtest.h>

using namespace platform;
using Lines = std::vector<std::string>;

TEST(StringList, SplitsAtEveryKindOfLineEnd)
{
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
        {"a\r\r\nb", {"a", "", "b"}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},  // the text ends at NUL
        {std::string("\0a", 2), {}},
        {" x \t", {" x \t"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(StringList, TextEndsEveryLine)
{
    EXPECT_EQ(LinesToText({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(LinesToText({"a"}, "\n"), "a\n");
    EXPECT_EQ(LinesToText({}), "");
    EXPECT_EQ(SplitLines(LinesToText({"a", "", "b"})), (Lines{"a", "", "b"}));
}
