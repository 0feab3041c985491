/*
 * Tests the CP1250 conversions on their own: a round trip of every byte, the undefined bytes,
 * Polish letters, and how text without a byte is reported.
 */
#include "platform/Cp1250.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

TEST(Cp1250, AllBytesSurviveDecodeAndEncode)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    // Passes only if each byte, defined or not, decodes to a code point that encodes back to that
    // same byte.
    EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(bytes)), bytes);
}

TEST(Cp1250, UndefinedBytesMapToTheSameCodePoint)
{
    for (unsigned char b : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        EXPECT_EQ(Cp1250ToUnicode(b), char32_t(b)) << int(b);
        EXPECT_EQ(UnicodeToCp1250(char32_t(b)), int(b)) << int(b);
    }
}

TEST(Cp1250, PolishLetters)
{
    const std::string utf8 = "Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ";
    const std::string bytes = Utf8ToCp1250(utf8);
    EXPECT_EQ(bytes, "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    EXPECT_EQ(Cp1250ToUtf8(bytes), utf8);
}

// Each '?' is reported as the character it stands for, an invalid byte as U+FFFD.
TEST(Cp1250, CharactersWithoutAByteBecomeQuestionMarks)
{
    struct Case {
        const char* utf8;
        const char* bytes;
        std::u32string unmapped;
    } cases[] = {
        {"€", "\x80", U""},
        {"a\xE2\x82\xACz", "a\x80z", U""},
        {"strzałka → koniec", "strza\xB3ka ? koniec", U"→"},
        {"日本", "??", U"日本"},                       // no byte in the code page
        {"€ \xF0\x9F\x98\x80", "\x80 ?", U"\U0001F600"},  // outside the basic plane
        {"\xC3", "?", U"\uFFFD"},                    // cut sequence
        {"a\xFF" "b", "a?b", U"\uFFFD"},             // invalid byte
        {"\xC0\xAF", "??", U"\uFFFD\uFFFD"},         // overlong form
        {"\xED\xA0\x80", "???", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xEF\xBF\xBD", "?", U"\uFFFD"},             // U+FFFD itself
    };
    // Each malformed byte or unmappable character gives one '?'. So an overlong two-byte form
    // gives two, and a surrogate's three bytes give three, each also listed as U+FFFD.
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1250(c.utf8), c.bytes) << c.utf8;
        // The list starts with 'x' so the test also shows that unmapped characters are appended
        // after existing entries, not written over them.
        std::vector<char32_t> unmapped{U'x'};
        EXPECT_EQ(Utf8ToCp1250(c.utf8, unmapped), c.bytes) << c.utf8;
        EXPECT_EQ(std::u32string(unmapped.begin(), unmapped.end()), U"x" + c.unmapped) << c.utf8;
    }
    EXPECT_EQ(UnicodeToCp1250(U'ö'), 0xF6);
    // Looking up a single code point returns -1 where the code page has no byte for it.
    EXPECT_EQ(UnicodeToCp1250(U'ñ'), -1);
}
