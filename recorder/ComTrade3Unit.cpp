/*
 * Records a version line, restores the default recording classes, then registers the COMTRADE
 * interface at index 0.
 */
#include "recorder/ComTrade3Unit.h"

#include "device/VersionListUnit.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeInterface.h"

void InitComTrade3Unit()
{
    AddVersionInfo("$Id: ComTrade3Unit.cpp 1.59 $");
    ResetComtradeClasses();
    RegisterFileInterface(TComtradeInterface::Instance(), 0);
}
