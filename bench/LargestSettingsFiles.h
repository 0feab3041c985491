#pragma once
// The largest settings files the reader takes, of the shapes that cost it most: as many lines
// as the bound on the lines allows, sharing the bytes the bound on the file allows, and as few
// lines as the bound on a line allows; each of characters that take three bytes in UTF-8. All
// of it is the comment, which the window shows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/SettingsFileLines.h"

enum LargestShape { kManyShortLines, kLinesAtTheLineBound };

inline const char* LargestShapeName(std::int64_t shape)
{
    return shape == kManyShortLines ? "many short lines" : "lines at the line bound";
}

inline std::string LargestSettingsFile(std::int64_t shape)
{
    std::string file = "Komentarz:\n";
    const std::size_t lines = MaxSettingsLines - 1;
    const std::size_t length =
        shape == kManyShortLines ? (MaxSettingsFile - file.size()) / lines - 1 : MaxSettingsLine;
    for (std::size_t i = 0; i < lines && file.size() + 1 < MaxSettingsFile; ++i)
        file += std::string(std::min(length, MaxSettingsFile - file.size() - 1), '\x80') + '\n';  // '€'
    return file;
}
