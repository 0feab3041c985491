/*
 * Tests TCircularBuffer, a ring that holds at most Size−1 bytes and drops the oldest when a write
 * overflows it. Drain reads a buffer back in fixed-size pieces until Read returns 0, and every
 * case checks that nothing is left readable afterwards. Further tests cover reads and writes that
 * alternate across the end of the ring. They also cover constructor sizes below 2, counts of zero
 * or less, and Clear.
 */
#include <gtest/gtest.h>

#include "controls/CircularBuffer.h"

#include <numeric>
#include <string>
#include <vector>

namespace {
std::string Drain(TCircularBuffer& ring, int piece)
{
    std::string out;
    std::vector<char> buffer(static_cast<std::size_t>(piece));
    // The loop stops only when Read returns 0, so a piece larger than what is left still ends the
    // loop after the remainder.
    while (int n = ring.Read(buffer.data(), piece))
        out.append(buffer.data(), static_cast<std::size_t>(n));
    return out;
}
} // namespace

TEST(CircularBuffer, KeepsTheNewestSizeMinusOneBytes)
{
    struct Case {
        int size;
        std::vector<std::string> writes;
        int piece;
        std::string expected;
    };
    // Taking {4, "0123456789"}: only the first 4 bytes, "0123", are taken from the block, and
    // keeping Size−1 = 3 leaves "123". In the same way, {2, "xyz"} takes "xy" and keeps "y".
    const Case cases[] = {
        {8, {"abc"}, 2, "abc"},
        {8, {"abcdefg"}, 3, "abcdefg"},           // full: Size-1 bytes
        {8, {"abcdefgh"}, 8, "bcdefgh"},          // one too many: the oldest is lost
        {8, {"abcdef", "ghij"}, 4, "defghij"},    // wraps round the end
        {4, {"0123456789"}, 10, "123"},           // of a longer block only the first Size bytes
        {8, {"ab", "", "cd"}, 1, "abcd"},
        {2, {"xyz"}, 5, "y"},
    };
    for (const Case& c : cases) {
        TCircularBuffer ring(c.size);
        for (const std::string& w : c.writes)
            ring.Write(w.data(), static_cast<int>(w.size()));
        EXPECT_EQ(Drain(ring, c.piece), c.expected) << c.size << " " << c.expected;
        EXPECT_EQ(ring.Readable(), 0);
    }
}

TEST(CircularBuffer, InterleavedReadsAndWritesAcrossTheEnd)
{
    // Each round writes 2 bytes and drains them, so the read and write positions advance 2 at a
    // time and pass the end of the size-5 ring several times over 7 rounds.
    TCircularBuffer ring(5);
    std::string all;
    for (int round = 0; round < 7; ++round) {
        const std::string piece = std::to_string(round) + "x";
        ring.Write(piece.data(), static_cast<int>(piece.size()));
        all += Drain(ring, 3);
    }
    EXPECT_EQ(all, "0x1x2x3x4x5x6x");
}

TEST(CircularBuffer, RefusesTinySizesAndIgnoresEmptyCounts)
{
    // Size 1 and every size below it throw, so the smallest size accepted is 2, which holds 1
    // byte.
    EXPECT_THROW(TCircularBuffer(1), std::invalid_argument);
    EXPECT_THROW(TCircularBuffer(0), std::invalid_argument);
    EXPECT_THROW(TCircularBuffer(-5), std::invalid_argument);

    TCircularBuffer ring(4);
    ring.Write("ab", 2);
    // A count of 0 or a negative count is ignored, leaving just "ab". The next read therefore
    // returns 2 even though 4 were asked for.
    ring.Write("cd", 0);
    ring.Write("cd", -3);
    char out[4] = {};
    EXPECT_EQ(ring.Read(out, 0), 0);
    EXPECT_EQ(ring.Read(out, -1), 0);
    EXPECT_EQ(ring.Read(out, 4), 2);
    ring.Write("q", 1);
    // Clear discards the unread "q".
    ring.Clear();
    EXPECT_EQ(ring.Read(out, 4), 0);
}
