#pragma once
// The diagnostic switch "CmtrDebug": an integer of the per-user configuration (the file
// "registry.ini" of the configuration folder, section "Software\Murvastine\OrvellV3"), 0 when
// absent. Tests set a value of their own.

#include <optional>

int ReadCmtrDebug();
// A value that wins over the configuration; nullopt goes back to reading it.
void SetCmtrDebug(std::optional<int> value);
