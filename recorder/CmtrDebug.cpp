/*
 * Reads the integer CmtrDebug switch from registry.ini in the configuration folder, unless
 * SetCmtrDebug has stored an override; a file that fails to load gives 0.
 */
#include "recorder/CmtrDebug.h"

#include "platform/IniFile.h"
#include "platform/SysInfo.h"

namespace {
std::optional<int>& Override()
{
    static std::optional<int> value;
    return value;
}
} // namespace

int ReadCmtrDebug()
{
    if (Override())
        return *Override();
    platform::IniFile ini;
    if (!ini.LoadFromFile(ConfigDir() + "/registry.ini"))
        return 0;
    return ini.ReadInteger("Software\\Murvastine\\OrvellV3", "CmtrDebug", 0);
}

void SetCmtrDebug(std::optional<int> value) { Override() = value; }
