#pragma once
// The version list: each unit's source-control line, in the order the units start.

#include <string>
#include <string_view>
#include <vector>

// Adds the line less its last two characters (the closing " $" of the header line).
void AddVersionInfo(std::string_view line);

const std::vector<std::string>& VersionList();

// Unit start-up: creates the list anew and adds the unit's own line.
void InitVersionListUnit();
