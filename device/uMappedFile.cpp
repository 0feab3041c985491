/*
 * Start-up only adds this unit's version line to the list.
 */
#include "device/uMappedFile.h"

#include "device/VersionListUnit.h"

void InitUMappedFile() { AddVersionInfo("$Id: uMappedFile.cpp 1.0 $"); }
