#pragma once
// The dictionary texts of the file watcher.

// Unit start-up: adds the group "FileSignatureUnit" to the dictionary.
void InitFileSignatureUnit();
