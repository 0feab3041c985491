// The scanner, the decoder and the reader give, byte for byte, what their first, simple
// versions give.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "XmlTextReference.h"

namespace {

// Random text made of pieces that matter to the scanner and the decoder.
std::string RandomText(std::mt19937& random, const std::vector<std::string>& pieces,
                       std::size_t maxPieces)
{
    // The count runs from 0 to maxPieces inclusive, so an empty text comes up too. The pieces list
    // must not be empty, or the modulo divides by zero.
    std::string text;
    const std::size_t count = random() % (maxPieces + 1);
    for (std::size_t i = 0; i < count; ++i)
        text += pieces[random() % pieces.size()];
    return text;
}

// The fixed seed gives the same 20000 texts on every run, so a failing text can be reproduced from
// the message.
TEST(XmlTextReference, ScannerTokensFlagsAndCounters)
{
    const std::vector<std::string> pieces = {
        "<", ">", "/", "?", "=", "\"", " ", "\t", "\r", "\n", "\r\n", "\xBB", "\xBF", "\xEF",
        "a", "bc", "ITEM", "\xC5\x82", "&lt;", "<A ", "x=\"1\"", "/>", "</A>", "<?xml ", "?>"};
    std::mt19937 random(1);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = RandomText(random, pieces, 24);
        // Both streams borrow the one text, so a token's offset from text.data() shows where each
        // scanner found it.
        TTextStream fast(text, TTextStream::Borrow{});
        TTextStream simple(text, TTextStream::Borrow{});
        fast.Line = simple.Line = round % 3;
        fast.Char = simple.Char = round % 5;
        // The do-while scans at least once, so an empty text is compared too. The loop stops on
        // the simple stream's end, and the Position check keeps the fast one in step with it.
        do {
            std::string_view fastToken, simpleToken;
            std::uint8_t fastFlags = 0, simpleFlags = 0;
            ScanToken(fast, fastToken, fastFlags);
            xml_reference::ScanToken(simple, simpleToken, simpleFlags);
            // Comparing offsets catches equal tokens taken from different places, which the
            // content check below would let through.
            ASSERT_EQ(fastToken.data() - text.data(), simpleToken.data() - text.data()) << text;
            ASSERT_EQ(fastToken, simpleToken) << text;
            ASSERT_EQ(fastFlags, simpleFlags) << text;
            ASSERT_EQ(fast.Position(), simple.Position()) << text;
            ASSERT_EQ(fast.Line, simple.Line) << text;
            ASSERT_EQ(fast.Char, simple.Char) << text;
        } while (!simple.AtEnd());
    }
}

TEST(XmlTextReference, DecoderValues)
{
    // Entities, CDATA, control characters, valid and invalid UTF-8, long runs.
    std::vector<std::string> pieces = {
        "&", "#", "x", ";", "0", "1", "3", "4", "9", "A", "c", "F", "amp", "lt", "gt", "quot",
        "apos", "foo", "&#x", "&#", "&amp;", "&lt;", "&#x22;", "&#x142;", "&#179;", "&#xB3;",
        "&#x80;", "&#1114111;", "&#x10FFFF;", "&#xD800;", "&#x110000;", "&#0;", "&#x9;",
        "<![CDATA[", "<![cdata[", "]]>", "\x01", "\t", "\n", " ", "a", "\xC5\x82", "\xB3",
        "\xE2\x82\xAC", "\xC5", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC0\xAF",
        std::string(60, '0'), std::string(70, 'b')};
    // Seed 2 keeps this test's texts apart from those of the scanner test and fixed between runs.
    std::mt19937 random(2);
    for (int round = 0; round < 60000; ++round) {
        const std::string text = RandomText(random, pieces, 16);
        // Each text goes through both modes, and both decoding calls must match their reference in
        // each mode.
        for (const bool utf8 : {true, false}) {
            ASSERT_EQ(XmlDecode(text, utf8), xml_reference::XmlDecode(text, utf8))
                << text << " utf8=" << utf8;
            ASSERT_EQ(XmlDecodeValue(text, utf8), xml_reference::XmlDecodeValue(text, utf8))
                << text << " utf8=" << utf8;
        }
    }
}

// Both outcomes come from xml_reference::ReadOutcome, with only the second argument changed, so
// the two reading paths are checked against each other on the same text.
TEST(XmlTextReference, DocumentsTreesAndErrors)
{
    const std::vector<std::string> pieces = {
        "<A", "<B", "<b", "</A>", "</B>", ">", "/>", "/", "?", "<?xml ", "?>", "<", "=", "\"",
        " ", "\t", "\r\n", "\n", "\xEF\xBB\xBF", "\xBB", "x", "X", "a1", "1a", "-", "x=\"1\"",
        " X=\"2\"", " y = \"3\"", " NAME=\"n\"", " name=\"m\"", "z=", " v=\"a\nb\"",
        " w=\"&lt;&#x141;\xB3\"", " u=\"\xC5\x82\"", " e=\"\"", " f=\"", " flag", "&amp;",
        " d=\"a value longer than 15 &amp; \xC5\x82\"", " D=\"another long value\"",
        " NAME=\"a long name value\"", " Name=\"another long name\""};
    std::mt19937 random(4);
    for (int round = 0; round < 40000; ++round) {
        std::string text = RandomText(random, pieces, 20);
        // Odd rounds add the three leading bytes, which the pieces can also place in mid-text, so
        // both starts are covered.
        if (round % 2)
            text = "\xEF\xBB\xBF" + text;
        ASSERT_EQ(xml_reference::ReadOutcome(text, true), xml_reference::ReadOutcome(text, false))
            << text;
    }
}

TEST(XmlTextReference, LongDocumentsWithRepeatedNames)
{
    // Hundreds of long values, some names given again far apart, in one element and spread
    // over many.
    const std::vector<std::string> names = {"a", "b", "NAME", "name", "Name", "c"};
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        std::string text = "\xEF\xBB\xBF<R>";
        for (int element = 0; element < 40; ++element) {
            // Odd rounds reuse the tag C for every element, and even rounds give each element its
            // own tag, C0 to C39.
            const std::string tag = round % 2 ? "C" : "C" + std::to_string(element);
            text += "<" + tag;
            // Rounds divisible by 4 allow up to 699 attributes per element, and the others up to
            // 29. For example, round 4 bounds by 700 and round 5 by 30.
            const std::size_t count = random() % (round % 4 ? 30 : 700);
            for (std::size_t i = 0; i < count; ++i) {
                // Two draws in three name an attribute v0 to v399, so with hundreds of attributes
                // the same name comes back far apart. The rest use names that differ only by case.
                const std::string name = random() % 3 ? "v" + std::to_string(random() % 400)
                                                      : names[random() % names.size()];
                const std::string value = random() % 2 ? std::to_string(i)
                                                       : "a long value &amp; " + std::to_string(i);
                text += " " + name + "=\"" + value + "\"";
            }
            // Half the elements close themselves. The others hold text shaped like an attribute
            // and then a closing tag.
            text += random() % 2 ? "/>" : "> x=\"0123456789abcdefgh\" </" + tag + ">";
        }
        text += "</R>";
        ASSERT_EQ(xml_reference::ReadOutcome(text, true), xml_reference::ReadOutcome(text, false));
    }
}

} // namespace
