/*
 * Runs the start-up function of each settings unit once, in the fixed sequence listed.
 */
#include "settings/SettingsUnits.h"

#include "settings/FileSignatureUnit.h"
#include "settings/MuBuilderTypesUnit.h"
#include "settings/SettingsTools.h"
#include "settings/WnComp/MeasListUnit.h"
#include "settings/XMeasBoxCpx.h"
#include "settings/mubase.h"

void InitSettingsUnits()
{
    InitMuBuilderTypesUnit();
    InitMuBase();
    InitSettingsTools();
    InitMeasListUnit();
    InitFileSignatureUnit();
    InitXMeasBoxCpx();
}
