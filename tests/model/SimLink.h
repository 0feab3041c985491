#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/KvoLink.h"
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

// The requests the simulator saw, as "function register count-or-value".
inline std::vector<std::string> SimTraffic(const KvoSimulator& sim)
{
    std::vector<std::string> requests;
    for (const SimRequest& r : sim.Log())
        requests.push_back(std::to_string(r.function) + " " + std::to_string(r.reg) + " " +
                           std::to_string(r.value));
    return requests;
}
