#pragma once
// The message window's texts: a group of the dictionary, filled at start-up.

#include <QString>

// Unit start-up: the version line and the group "TExtMemo" with its Polish texts.
void InitExtMemo();

// The text of a key of the group (keys compare ignoring case).
QString ExtMemoText(const char* key);
