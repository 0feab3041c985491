/*
 * Tests and builds single bits of 16-bit words; bit numbers are masked to 0..31, and those from 16
 * up count as absent.
 */
#include "platform/BitTools.h"

bool IsBitSet(std::uint16_t value, std::uint8_t bit)
{
    const unsigned b = bit & 31u;
    return b < 16 && (value >> b) & 1u;
}

std::uint16_t BitMask(std::uint8_t bit)
{
    const unsigned b = bit & 31u;
    return b < 16 ? static_cast<std::uint16_t>(1u << b) : 0;
}

bool IsBitSetInWords(std::span<const std::uint16_t> words, int n)
{
    // Bit 35, for example, is bit 3 of words[2].
    if (n < 0 || static_cast<std::size_t>(n / 16) >= words.size())
        return false;
    return IsBitSet(words[static_cast<std::size_t>(n / 16)], static_cast<std::uint8_t>(n % 16));
}
