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

// What no line of a settings file holds, as the reader takes its lines and the writer writes
// them: a NUL byte, which the reader refuses, a CR or an LF, which end the line they stand in,
// and more than MaxSettingsLine bytes (code page 1250, the line end apart).
constexpr bool IsRefusedLineByte(char byte)
{
    return byte == '\0' || byte == '\r' || byte == '\n';
}
constexpr bool IsOverlongLine(std::size_t bytes)
{
    return bytes > MaxSettingsLine;
}

// The lines of a code page 1250 text file, as UTF-8; Err gets the system's reason on failure, a
// file larger than MaxSettingsFile (refused before it is read), that the file has more than
// MaxSettingsLines lines, or the first line that the predicates above refuse. Lines are split and
// numbered as platform::SplitLines splits them.
bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err);
