#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The longest line a settings file may hold, in UTF-8 bytes; its files are a few kB.
inline constexpr std::size_t MaxSettingsLine = 1 << 18;

// The lines of a code page 1250 text file, as UTF-8; Err gets the system's reason on failure,
// or the line of a NUL byte or of a line longer than MaxSettingsLine, which no settings file holds.
bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err);

// The index of the line after the first line equal to Header; npos when no line is the header or
// it is the last line, which starts no section.
std::size_t SectionDataLine(const std::vector<std::string>& lines, std::string_view header);

// The lines [First, Last) of a text section such as the comment: those after the first line equal
// to Header up to the end, a line ending in ':' or a line of '-' only. False when no line is the
// header.
bool FindTextSection(const std::vector<std::string>& lines, std::string_view header, std::size_t& first,
                     std::size_t& last);
