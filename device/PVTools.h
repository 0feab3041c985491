#pragma once
// PVTools: the fold table of code page 1250 that maps the Polish letters to plain Latin ones,
// and the unit's name tables.

#include <array>
#include <cstdint>
#include <string_view>

// Code page 1250 byte -> the same byte, or for a Polish letter its plain Latin letter.
const std::array<std::uint8_t, 256>& PolishFoldTable();

inline constexpr std::array<std::string_view, 4> SizePrefixes = {"", "k", "M", "G"};
inline constexpr std::array<std::string_view, 5> TimeUnitNames = {"h", "min", "s", "ms", "us"};
inline constexpr std::array<std::string_view, 4> SmallPrefixes = {"", "m", "u", "n"};

// Unit start-up: adds the version line, checks that it runs on the main thread (throws
// std::logic_error "MainThreadID <> GetCurrentThreadID()" when not) and builds the fold table.
void InitPVTools();
