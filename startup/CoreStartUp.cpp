#include "startup/CoreStartUp.h"

#include "XmlLight/LangUnit.h"
#include "XmlLight/XmlLight2Unit.h"
#include "device/DeviceUnits.h"
#include "device/VersionListUnit.h"
#include "recorder/ComTrade3Unit.h"
#include "recorder/DataFileParsersUnit.h"
#include "settings/SettingsUnits.h"

void StartUpCore()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // The version list before any unit adds its line; the dictionary before any unit adds texts.
    InitVersionListUnit();
    InitDeviceUnits();
    InitXmlClasses();
    InitLangUnit();
    InitSettingsUnits();
    // The readers register before the COMTRADE unit puts its interface in front of them.
    InitDataFileParsersUnit();
    InitComTrade3Unit();
}
