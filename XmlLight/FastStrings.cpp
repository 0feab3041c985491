/*
 * Upper-cases, compares and hashes UTF-8 names under one fold: ASCII a-z plus chosen two-byte
 * pairs whose lead byte stays and whose second byte may change, so a text's length never changes.
 * FoldAt applies the fold at one position through a callback and is shared by XmlUpperCase and
 * XmlNameHash, while XmlSameText applies the same rule to two texts in step.
 */
#include "XmlLight/FastStrings.h"

#include <cstring>

#include "platform/Utf8.h"

namespace {

// The second byte of a Polish capital for the lower-case pair (lead, second), 0 for none.
unsigned char FoldPair(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xC3:
        return second == 0xB3 ? 0x93 : 0;  // ó
    case 0xC4:
        return (second == 0x85 || second == 0x87 || second == 0x99) ? second - 1 : 0;  // ą ć ę
    case 0xC5:
        return (second == 0x82 || second == 0x84 || second == 0x9B || second == 0xBA ||
                second == 0xBC)
                   ? second - 1  // ł ń ś ź ż
                   : 0;
    default:
        return 0;
    }
}

inline unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

inline bool IsPairLead(unsigned char c) { return c >= 0xC3 && c <= 0xC5; }

// Folds the character at `i` into out[i] (and out[i+1]); returns the bytes consumed.
template <class Put>
std::size_t FoldAt(std::string_view text, std::size_t i, Put put)
{
    const auto c = static_cast<unsigned char>(text[i]);
    // A lead byte with a byte after it is written as a pair, the second byte folded or kept; a
    // lead byte at the very end falls through to FoldAscii, which leaves it unchanged.
    if (IsPairLead(c) && i + 1 < text.size()) {
        const auto second = static_cast<unsigned char>(text[i + 1]);
        const unsigned char folded = FoldPair(c, second);
        put(c);
        put(folded ? folded : second);
        return 2;
    }
    put(FoldAscii(c));
    return 1;
}

} // namespace

std::string XmlUpperCase(std::string_view text)
{
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    std::string out(text.size(), '\0');
    std::size_t j = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint64_t word = 0;
        // The fast path needs eight bytes left and none with its high bit set; otherwise one
        // character goes through FoldAt.
        if (text.size() - i >= 8 &&
            (std::memcpy(&word, text.data() + i, 8), (word & highs) == 0)) {
            // Eight ASCII bytes at once: a flag in the high bit of each byte from 'a' to 'z'.
            const std::uint64_t fromA = word + ones * (0x80 - 'a');
            const std::uint64_t pastZ = word + ones * (0x80 - 'z' - 1);
            word ^= ((fromA & ~pastZ) & highs) >> 2;
            std::memcpy(out.data() + j, &word, 8);
            i += 8;
            j += 8;
            continue;
        }
        i += FoldAt(text, i, [&](unsigned char c) { out[j++] = static_cast<char>(c); });
    }
    return out;
}

bool XmlSameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size();) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // A pair lead must match byte for byte because folding never changes it; only the second
        // bytes are folded.
        if (IsPairLead(ca) && i + 1 < a.size()) {
            if (ca != cb)
                return false;
            const auto sa = static_cast<unsigned char>(a[i + 1]);
            const auto sb = static_cast<unsigned char>(b[i + 1]);
            const unsigned char fa = FoldPair(ca, sa), fb = FoldPair(cb, sb);
            if ((fa ? fa : sa) != (fb ? fb : sb))
                return false;
            i += 2;
            continue;
        }
        if (FoldAscii(ca) != FoldAscii(cb))
            return false;
        ++i;
    }
    return true;
}

std::uint16_t XmlNameHash(std::string_view text)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < text.size();)
        i += FoldAt(text, i, [&](unsigned char c) { sum += c; });
    // For example, "ab" folds to "AB", giving 65 + 66 = 131; the cast keeps the low 16 bits.
    return static_cast<std::uint16_t>(sum);
}

void CopyStrBounded(std::string_view text, int start, int length, std::string& result)
{
    if (text.empty() || start < 1 || length < 1)
        return;
    // A 1-based start becomes a 0-based offset: start 3 with length 2 asks Utf8Mid for offset 2,
    // length 2.
    result = platform::Utf8Mid(text, static_cast<std::size_t>(start - 1),
                               static_cast<std::size_t>(length));
}

std::string CopyStrBounded(std::string_view text, int start, int length)
{
    std::string result;
    CopyStrBounded(text, start, length, result);
    return result;
}
