#pragma once

// Runs the core start-up, then the units of the program: the message window's texts and the
// program unit. A second call does nothing.
void StartUp();
