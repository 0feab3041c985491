/*
 * Thin wrappers over the platform layer for the port list, error texts and the configuration
 * folder, plus a start-up that resets a file-local state record and adds the version line.
 */
#include "device/uWin32Tools.h"

#include "device/VersionListUnit.h"
#include "platform/SerialPortList.h"
#include "platform/SysInfo.h"

#include <cerrno>

namespace {

struct UnitState {
    int counter1 = 0;
    int counter2 = 0;
    std::uint8_t versionKind = 0;
};

UnitState& State()
{
    static UnitState state;
    return state;
}

} // namespace

bool EnumSerialPorts(std::vector<std::string>& names) { return ListSerialDevices(names); }

std::string SysErrorText(int code)
{
    const std::string text = SystemErrorMessage(code);
    if (text.empty())
        return {};
    // For code 2 with system text T, this gives "T [SysErr: 2]".
    return text + " [SysErr: " + std::to_string(code) + "]";
}

// errno is read at the call, so call this before anything else can change it.
std::string SysErrorText() { return SysErrorText(errno); }

std::uint8_t GetWindowsVersionKind() { return 0; }

std::string GetWindowsDir() { return ConfigDir(); }

void InitUWin32Tools()
{
    State() = UnitState{};
    // Stores 0, the only value GetWindowsVersionKind returns.
    State().versionKind = GetWindowsVersionKind();
    AddVersionInfo("$Id: uWin32Tools.cpp 1.0 $");
}
