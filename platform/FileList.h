#pragma once
// Lists the files of a folder by a mask.

#include <string>
#include <vector>

// File attributes of ListFiles: hidden entries (names that begin with '.') are listed only when
// attr holds faHidden; folders are never listed.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

// Replaces list with the names (without folder) of the files in dir that match mask ('*' and
// '?', ignoring case; "*.*" matches every name), in the order the system returns them. An empty
// dir leaves the list empty. When abort is given and becomes True the listing ends after the
// current entry.
void ListFiles(const std::string& dir, const std::string& mask, std::vector<std::string>& list,
               int attr = faAnyFile, const bool* abort = nullptr);
