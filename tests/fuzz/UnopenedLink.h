#pragma once
// The model harnesses' link: a port that is never opened, so the machine's serial ports are not
// looked for on every input.

#include <memory>

#include "device/MdbComp.h"
#include "model/KvoLink.h"
#include "platform/SerialTermiosPort.h"
#include "platform/Sleeper.h"

inline std::unique_ptr<TKvoLink> UnopenedLink()
{
    return std::make_unique<TKvoLink>(
        std::make_unique<TMdb>(std::make_unique<TermiosSerialPort>(), DefaultSleeper()), "");
}
