#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The bounds of a settings file, in its own bytes (code page 1250: one byte a character, line
// ends apart) and in lines; its files are a few kB and a few hundred lines. The reader refuses
// what exceeds them, and the writer writes nothing that would. The window shows each line of
// the comment in its memo, at a cost per line that the bound on the lines keeps small.
inline constexpr std::size_t MaxSettingsLine = 1 << 18;
inline constexpr std::size_t MaxSettingsFile = 1 << 20;
inline constexpr std::size_t MaxSettingsLines = 1 << 14;

// The lines of a code page 1250 text file, as UTF-8; Err gets the system's reason on failure, a
// file larger than MaxSettingsFile (refused before it is read), or the line of a NUL byte, or
// that the file has more than MaxSettingsLines lines or a line longer than MaxSettingsLine,
// which no settings file holds. Lines are numbered as platform::SplitLines splits them.
bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err);
