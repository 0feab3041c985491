#pragma once

// Runs every unit's initialisation in the fixed order: the version list first, then the XML
// classes, the dictionary root, the units that add texts, the settings framework's registrations
// and the recorder registries. A second call does nothing.
void StartUp();
