#pragma once
// Mapped-file unit: only its start-up runs in this program.

// Unit start-up: adds the version line.
void InitUMappedFile();
