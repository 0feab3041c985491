/*
 * Checks the program's CP1250 tables against iconv's CP1250 converter, byte by byte, in both
 * directions.
 */
#include "platform/Cp1250.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <string>

using namespace platform;

namespace {

// Converts one byte with iconv; false when iconv has no character for it.
bool IconvDecode(iconv_t cd, unsigned char byte, std::u32string& out)
{
    char in[1] = {static_cast<char>(byte)};
    char32_t buffer[4] = {};
    char* inPtr = in;
    std::size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(buffer);
    std::size_t outLeft = sizeof buffer;
    // Resets the converter's shift state so that each byte is converted on its own.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return false;
    // The count of characters is the number of bytes written divided by four, the size of one
    // UTF-32 unit.
    out.assign(buffer, (sizeof buffer - outLeft) / sizeof(char32_t));
    return true;
}

} // namespace

TEST(Cp1250Peer, DefinedBytesMatchIconv)
{
    iconv_t cd = iconv_open("UTF-32LE", "CP1250");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv has no CP1250";
    int defined = 0;
    for (int b = 0; b < 256; ++b) {
        std::u32string peer;
        if (!IconvDecode(cd, static_cast<unsigned char>(b), peer)) {
            // A byte that iconv has no character for must decode to the code point with the same
            // number.
            EXPECT_EQ(Cp1250ToUnicode(static_cast<unsigned char>(b)), char32_t(b)) << "undefined byte " << b;
            continue;
        }
        ++defined;
        ASSERT_EQ(peer.size(), 1u) << b;
        EXPECT_EQ(Cp1250ToUnicode(static_cast<unsigned char>(b)), peer[0]) << "byte " << b;
        EXPECT_EQ(UnicodeToCp1250(peer[0]), b) << "byte " << b;
    }
    // The count of bytes that iconv defines is pinned, so a converter with a different table fails
    // here.
    EXPECT_EQ(defined, 251);
    iconv_close(cd);
}
