#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The longest line a settings file may hold, in UTF-8 bytes; its files are a few kB.
inline constexpr std::size_t MaxSettingsLine = 1 << 18;

// The lines of a code page 1250 text file, as UTF-8; Err gets the system's reason on failure,
// or the line of a NUL byte or of a line longer than MaxSettingsLine, which no settings file holds.
bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err);
