#pragma once
// System tools: the serial-port list, system error texts, the system's kind and folder.

#include <cstdint>
#include <string>
#include <vector>

// Replaces names with the PC's serial ports (device paths), sorted ignoring case; false, with
// names empty, when the system's list cannot be read.
bool EnumSerialPorts(std::vector<std::string>& names);

// The system's text for the code, then " [SysErr: <code>]"; empty when the system has no text.
std::string SysErrorText(int code);
// The same for the calling thread's last error (errno).
std::string SysErrorText();

// The Windows version kind (1 to 10); 0, as here, when the system is not Windows.
std::uint8_t GetWindowsVersionKind();

// The folder of Kvo.ini: the per-user configuration folder.
std::string GetWindowsDir();

// Unit start-up: clears the counters, keeps the version kind, adds the version line.
void InitUWin32Tools();
