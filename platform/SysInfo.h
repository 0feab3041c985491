#pragma once
// System facts: error texts and the per-user configuration folder.

#include <string>

// The system's text for an errno value; empty when the system has none for it.
std::string SystemErrorMessage(int code);

// $XDG_CONFIG_HOME/kvo, else ~/.config/kvo; a folder set by SetConfigDir wins (empty resets).
std::string ConfigDir();
void SetConfigDir(std::string path);

// Makes the configuration folder and its parents; true when it exists afterwards.
bool CreateConfigDir();
