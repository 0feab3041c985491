#pragma once
// Start-up of the settings framework's units, in their fixed order; runs after InitLangUnit().
void InitSettingsUnits();
