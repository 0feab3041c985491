#include "controls/HBCheckBox.h"
