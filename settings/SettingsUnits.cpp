#include "settings/SettingsUnits.h"

#include "settings/MuBuilderTypesUnit.h"
#include "settings/mubase.h"

void InitSettingsUnits()
{
    InitMuBuilderTypesUnit();
    InitMuBase();
}
