/*
 * At start-up, stores the timer figures in a file-local record: a resolution chosen by the system
 * kind, coarse 10 and fine 1.
 */
#include "device/uDateTimeEx.h"

#include "device/VersionListUnit.h"
#include "device/uWin32Tools.h"

namespace {

struct TimerFigures {
    int resolution = 0; // 19 before Vista, else 1000
    int coarse = 0;
    int fine = 0;
};

TimerFigures& Figures()
{
    static TimerFigures figures;
    return figures;
}

} // namespace

void InitUDateTimeEx()
{
    AddVersionInfo("$Id: uDateTimeEx.cpp 1.0 $");
    // GetWindowsVersionKind returns 0 here, and 0 < 9 picks 19.
    Figures() = TimerFigures{GetWindowsVersionKind() < 9 ? 19 : 1000, 10, 1};
}
