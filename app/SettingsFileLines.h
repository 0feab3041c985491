#pragma once

#include <string>
#include <vector>

// The lines of a code page 1250 text file, as UTF-8; Err gets the system's reason on failure.
bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err);
