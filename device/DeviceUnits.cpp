#include "device/DeviceUnits.h"

#include "device/BaseFile.h"
#include "device/PVTools.h"
#include "device/uDateTimeEx.h"
#include "device/uMappedFile.h"
#include "device/uWin32Tools.h"

// Runs each unit's start-up in a fixed order, the Win32 tools first and the PV tools last.
void InitDeviceUnits()
{
    InitUWin32Tools();
    InitUDateTimeEx();
    InitBaseFileUnit();
    InitUMappedFile();
    InitPVTools();
}
