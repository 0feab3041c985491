#pragma once

#include <memory>
#include <string>

#include "app/KvoLink.h"
#include "device/MdbComp.h"
#include "tests/sim/SimSerialPort.h"

// The model's link to the in-process simulator, through the port "/dev/sim0"; no time passes.
inline std::unique_ptr<TKvoLink> MakeSimLink(KvoSimulator& sim, Sleeper& sleeper,
                                             const std::string& settingsDir = "")
{
    auto mdb = std::make_unique<TMdb>(std::make_unique<SimSerialPort>(sim), sleeper);
    mdb->SetComString("/dev/sim0");
    mdb->SetRepeatCount(2);
    return std::make_unique<TKvoLink>(std::move(mdb), settingsDir);
}
