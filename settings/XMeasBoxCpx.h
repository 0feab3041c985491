#pragma once
// The dictionary texts of the settings editor.

// Unit start-up: adds the group "XMeasBoxCpx" to the dictionary.
void InitXMeasBoxCpx();
