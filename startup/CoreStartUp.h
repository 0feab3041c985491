#pragma once

// Runs the initialisation of every unit below the program, in the fixed order: the version list,
// the device units, the XML classes, the dictionary root, then the settings framework's and the
// recorder library's registrations and texts. Links no Qt. A second call does nothing.
void StartUpCore();
