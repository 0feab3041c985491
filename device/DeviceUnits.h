#pragma once
// Start-up of the tool units of this folder, in their fixed order; runs after
// InitVersionListUnit().
void InitDeviceUnits();
