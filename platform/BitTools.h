#pragma once
// Bit tests on the controller's 16-bit words.

#include <cstdint>
#include <span>

// Bit (bit and 31) of value; bits 16 to 31 are never set.
bool IsBitSet(std::uint16_t value, std::uint8_t bit);
// A word with only bit (bit and 31) set; 0 for bits 16 to 31.
std::uint16_t BitMask(std::uint8_t bit);
// Bit n of the words, bit 0 the lowest of the first word; False outside the words.
bool IsBitSetInWords(std::span<const std::uint16_t> words, int n);
