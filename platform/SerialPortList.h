#pragma once
// The PC's serial devices from sysfs.

#include <string>
#include <vector>

// The sysfs root the list reads ("/sys" unless a test set another; an empty path restores it).
const std::string& SysfsRoot();
void SetSysfsRoot(std::string root);

// Replaces paths with the device paths of <root>/class/tty entries that have a device link,
// leaving out serial-core ports whose type is 0 (no UART present), sorted ignoring case.
// False, with paths empty, when the class folder cannot be read.
bool ListSerialDevices(std::vector<std::string>& paths, const std::string& sysfsRoot = SysfsRoot());
