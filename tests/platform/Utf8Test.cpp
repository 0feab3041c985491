/*
 * Tests the UTF-8 helpers that count, cut and pad text by characters instead of bytes, walk and
 * build code points, and measure one encoded sequence, with each invalid byte taken as a single
 * character.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Utf8, CountsAndCutsCharacters)
{
    const std::string text = "Błąd żółć";  // 9 characters, 14 bytes
    EXPECT_EQ(Utf8Length(text), 9u);
    EXPECT_EQ(Utf8Length("a\xFF" "b"), 3u);  // an invalid byte counts as one character
    EXPECT_EQ(Utf8Left(text, 3), "Błą");
    EXPECT_EQ(Utf8Left(text, 50), text);
    // Positions count characters from 0: in "Błąd żółć" index 5 is ż, the one after the space.
    EXPECT_EQ(Utf8Mid(text, 5, 2), "żó");
    EXPECT_EQ(Utf8Mid(text, 5), "żółć");
    EXPECT_EQ(Utf8Mid(text, 20, 2), "");
    // Character 2 starts after B (1 byte) and ł (2 bytes), at byte 3.
    EXPECT_EQ(Utf8Offset(text, 2), 3u);
}

TEST(Utf8, PaddingCountsCharactersAndNeverCuts)
{
    struct Case {
        const char* text;
        std::size_t width;
        const char* left;
        const char* right;
    } cases[] = {
        {"ab", 4, "  ab", "ab  "},
        {"łą", 4, "  łą", "łą  "},
        {"abcdef", 4, "abcdef", "abcdef"},
        {"", 2, "  ", "  "},
        {"ab", 0, "ab", "ab"},
    };
    for (const Case& c : cases) {
        // Width is counted in characters, so the 4-byte "łą" gets two spaces, and longer text is
        // returned whole.
        EXPECT_EQ(PadLeft(c.text, c.width), c.left) << c.text;
        EXPECT_EQ(PadRight(c.text, c.width), c.right) << c.text;
    }
}

TEST(Utf8, DecodesAndEncodesEveryLength)
{
    for (char32_t cp : {U'A', U'ł', U'€', U'\U0001F600'}) {
        std::string text;
        Utf8Append(text, cp);
        std::size_t pos = 0;
        char32_t back = 0;
        // Utf8Next decodes at pos, moves pos past the sequence and returns false once pos reaches
        // the end.
        ASSERT_TRUE(Utf8Next(text, pos, back));
        EXPECT_EQ(back, cp);
        EXPECT_EQ(pos, text.size());
        EXPECT_FALSE(Utf8Next(text, pos, back));
    }
}

TEST(Utf8, SequenceLengthsOfValidAndInvalidCharacters)
{
    const struct {
        const char* text;
        std::size_t length;
    } cases[] = {
        {"a", 1},
        {"\xC5\x82", 2},
        {"\xE2\x82\xAC", 3},
        {"\xF0\x9F\x98\x80", 4},
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
        {"", 0},
        {"\x80", 0},              // continuation byte
        {"\xC0\xAF", 0},          // overlong
        {"\xE0\x80\xAF", 0},      // overlong
        {"\xC5", 0},              // cut short
        {"\xE2\x82", 0},
        {"\xC5" "a", 0},
        {"\xED\xA0\x80", 0},      // surrogate
        {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
        {"\xFF", 0},
    };
    // Any invalid, overlong, surrogate, out-of-range or cut-short sequence, and a position at the
    // end, gives length 0 rather than a partial count.
    for (const auto& c : cases)
        EXPECT_EQ(Utf8SequenceLength(c.text, 0), c.length) << c.text;
    EXPECT_EQ(Utf8SequenceLength("ab\xC5\x82", 2), 2u);
    EXPECT_EQ(Utf8SequenceLength("ab", 2), 0u);
}
