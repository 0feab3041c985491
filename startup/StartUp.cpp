#include "startup/StartUp.h"

#include "app/nastawy.h"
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
