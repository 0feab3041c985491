#pragma once

#include <string>
#include <vector>

// The lines of a code page 1250 text file, as UTF-8; Err gets the system's reason on failure,
// or the line of a NUL byte, which no settings file holds.
bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err);
