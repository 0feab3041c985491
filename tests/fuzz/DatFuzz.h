#pragma once
// Shared body of the data-file harnesses: the first input byte picks a CFG for the data file
// (rates or time stamps, few or many status channels, status channel numbering), the rest is the
// .DAT; a recording that loads is saved in both encodings.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Stream.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeInterface.h"
#include "startup/CoreStartUp.h"

inline std::string FuzzCfg(const char* type, std::uint8_t pick)
{
    const int digitals = pick & 1 ? 17 : 1;
    std::string text = "S,D,1999\r\n" + std::to_string(2 + digitals) + ",2A," +
                       std::to_string(digitals) + "D\r\n1,U,,,V,0.5,1,0,-100,100,1,1,P\r\n"
                       "2,I,,,A,2,0,0,-32768,32767,1,1,S\r\n";
    // Numbered as module inputs (module x 100 + input) when bit 4 is set.
    for (int k = 1; k <= digitals; ++k)
        text += std::to_string(pick & 16 ? (k % 12 + 1) * 100 + k % 16 : k) + ",S,,,0\r\n";
    switch (pick >> 1 & 3) {
    case 0: text += "50\r\n1\r\n1000,5\r\n"; break;          // five samples by rate
    case 1: text += "50\r\n0\r\n0,0\r\n"; break;             // time stamps, count from the file
    case 2: text += "50\r\n2\r\n1000,2\r\n10,4000000000\r\n"; break;  // a hostile end sample
    default: text += "50\r\n0\r\n0,3\r\n"; break;
    }
    return text + "01/01/2020,00:00:00.000000\r\n01/01/2020,00:00:00.000000\r\n" + type +
           "\r\n" + (pick & 8 ? "0" : "1000") + "\r\n";
}

inline int FuzzDataFile(const char* type, const std::uint8_t* data, std::size_t size)
{
    static const bool started = (StartUpCore(), true);
    (void)started;
    if (size == 0)
        return 0;
    platform::MemoryStream cfg(FuzzCfg(type, data[0]));
    platform::MemoryStream dat(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    TComtrade recording;
    const auto& comtrade = TComtradeInterface::Instance();
    try {
        comtrade.Load(recording, {"f.cfg", "f.dat"}, nullptr, {&cfg, &dat}, "");
    } catch (const std::exception&) {
        return 0;
    }
    for (const char* format : {"ASCII", "BINARY"}) {
        TStringArray names;
        TOwnedStreams streams;
        try {
            comtrade.Save(recording, names, nullptr, streams, format, false, false);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
