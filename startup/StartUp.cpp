/*
 * Guarded by a static flag; the core start-up precedes the two program units.
 */
#include "startup/StartUp.h"

#include "model/nastawy.h"
#include "controls/ExtMemoTexts.h"
#include "startup/CoreStartUp.h"

void StartUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    StartUpCore();
    InitExtMemo();
    InitNastawyUnit();
}
