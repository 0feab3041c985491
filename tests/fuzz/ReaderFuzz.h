#pragma once
// Shared body of the recorder-file harnesses: the bytes are one file offered to a reader's
// CanRead and Load.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Stream.h"
#include "recorder/Comtrade.h"
#include "recorder/FileInterface.h"
#include "recorder/RecorderError.h"
#include "startup/CoreStartUp.h"

inline int FuzzReader(const TFileInterface& reader, const std::uint8_t* data, std::size_t size,
                      const std::string& selection = "")
{
    static const bool started = (StartUpCore(), true);
    (void)started;
    platform::MemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
    reader.CanRead(stream, nullptr);
    TComtrade recording;
    try {
        reader.Load(recording, {"f"}, [](const std::string&) {}, {&stream}, selection);
    } catch (const ERecorderError&) {
    }
    return 0;
}
