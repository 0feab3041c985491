/*
 * Lists the plain files of one folder whose names match a shell pattern, ignoring case, using
 * opendir and fnmatch.
 */
#include "platform/FileList.h"

#include <dirent.h>
#include <fnmatch.h>

#include <filesystem>
#include <memory>

void ListFiles(const std::string& dir, const std::string& mask, std::vector<std::string>& list,
               int attr, const bool* abort)
{
    list.clear();
    if (dir.empty())
        return;
    std::string folder = dir;
    if (folder.back() != '/')
        folder += '/';
    // fnmatch takes "*.*" to need a dot, so it becomes "*" to match every name.
    const std::string pattern = (mask == "*.*") ? "*" : mask;
    const std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(folder.c_str()), ::closedir);
    if (!handle)
        return;
    while (const dirent* entry = ::readdir(handle.get())) {
        const std::string name = entry->d_name;
        bool take = name != "." && name != ".." && (name[0] != '.' || (attr & faHidden)) &&
                    ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
        if (take) {
            std::error_code error;
            // The error_code form returns false instead of throwing when the check fails, so such
            // an entry is listed.
            take = !std::filesystem::is_directory(folder + name, error);
        }
        if (take)
            list.push_back(name);
        if (abort && *abort)
            break;
    }
}
