#include "startup/StartUp.h"

#include "device/DeviceUnits.h"
#include "device/VersionListUnit.h"
#include "XmlLight/LangUnit.h"
#include "controls/ExtMemoTexts.h"
#include "XmlLight/XmlLight2Unit.h"
#include "app/nastawy.h"

void StartUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // Subsystem 1: the version list before any unit adds its line.
    InitVersionListUnit();
    InitDeviceUnits();
    InitXmlClasses();
    InitLangUnit();
    InitExtMemo();
    InitNastawyUnit();
}
