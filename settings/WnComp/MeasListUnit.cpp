/*
 * Only adds this unit's version line at start-up.
 */
#include "settings/WnComp/MeasListUnit.h"

#include "device/VersionListUnit.h"

void InitMeasListUnit() { AddVersionInfo("$Id: MeasListUnit.cpp 1.0 $"); }
