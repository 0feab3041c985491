#include "controls/RadioGroup.h"
