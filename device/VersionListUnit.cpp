/*
 * Keeps one process-wide list of version lines; InitVersionListUnit clears it, so it must run
 * before any other unit adds its line.
 */
#include "device/VersionListUnit.h"

namespace {
std::vector<std::string>& List()
{
    static std::vector<std::string> list;
    return list;
}
} // namespace

void AddVersionInfo(std::string_view line)
{
    // A line shorter than two characters is stored empty.
    line.remove_suffix(line.size() < 2 ? line.size() : 2);
    List().emplace_back(line);
}

const std::vector<std::string>& VersionList() { return List(); }

void InitVersionListUnit()
{
    List().clear();
    AddVersionInfo("$Id: VersionListUnit.cpp 1.0 $");
}
