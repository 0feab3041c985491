#pragma once
// Shared body of the data-file harnesses: a CFG made from the first input bytes, the rest as the
// .DAT. Only the library's own error may leave a load or a save.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Stream.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeInterface.h"
#include "recorder/RecorderError.h"
#include "startup/CoreStartUp.h"

// The CFG for the data file: `pick` chooses rates or time stamps, the status channel numbering
// and the time multiplier; the counts of analog and status channels and of rate segments come
// from the input as well, so that a CFG asking far more than the data file holds is tried.
inline std::string FuzzCfg(const char* type, std::uint8_t pick, unsigned analogs, unsigned digitals,
                           unsigned segments)
{
    std::string text = "S,D,1999\r\n" + std::to_string(analogs + digitals) + "," +
                       std::to_string(analogs) + "A," + std::to_string(digitals) + "D\r\n";
    for (unsigned j = 1; j <= analogs; ++j)
        text += std::to_string(j) + (j % 2 ? ",U,,,V,0.5,1,0,-100,100,1,1,P\r\n"
                                           : ",I,,,A,2,0,0,-32768,32767,1,1,S\r\n");
    // Numbered as module inputs (module x 100 + input) when bit 4 is set.
    for (unsigned k = 1; k <= digitals; ++k)
        text += std::to_string(pick & 16 ? (k % 12 + 1) * 100 + k % 16 : k) + ",S,,,0\r\n";
    text += "50\r\n";
    switch (pick >> 1 & 3) {
    case 0:  // `segments` segments of five samples by rate
        text += std::to_string(segments) + "\r\n";
        for (unsigned s = 1; s <= segments; ++s)
            text += std::to_string(1000 * s) + "," + std::to_string(5 * s) + "\r\n";
        break;
    case 1: text += "0\r\n0,0\r\n"; break;                        // time stamps, count from the file
    case 2: text += "2\r\n1000,2\r\n10,4000000000\r\n"; break;  // a hostile end sample
    default: text += "0\r\n0,3\r\n"; break;
    }
    return text + "01/01/2020,00:00:00.000000\r\n01/01/2020,00:00:00.000000\r\n" + type +
           "\r\n" + (pick & 8 ? "0" : "1000") + "\r\n";
}

// How much one input may ask of a harness: at most `maxStatus` status channels, and a recording
// that loads is saved only when `save` is set.
struct DatFuzzLimits {
    unsigned maxStatus = 34;
    bool save = true;
};

// The first input bytes choose the CFG (pick, analog count, status count, segment count), the
// rest is the .DAT; a recording that loads is saved in the encoding that bit 5 of the pick
// chooses. The channel counts stay small: each channel costs a save some hundred bytes of CFG
// and INF text, which a real file pays for with a line of its own CFG, and a run must stay
// short enough to find something.
inline int FuzzDataFile(const char* type, const std::uint8_t* data, std::size_t size,
                        DatFuzzLimits limits = {})
{
    static const bool started = (StartUpCore(), true);
    (void)started;
    constexpr std::size_t Head = 4;
    if (size < Head)
        return 0;
    const unsigned analogs = data[1] % 4;
    // Up to three status words by default, the last ending at any bit.
    const unsigned digitals = ((data[0] & 1u) << 8 | data[2]) % (limits.maxStatus + 1);
    const unsigned segments = 1 + data[3] % 8;
    platform::MemoryStream cfg(FuzzCfg(type, data[0], analogs, digitals, segments));
    platform::MemoryStream dat(
        std::string(reinterpret_cast<const char*>(data) + Head, size - Head));
    TComtrade recording;
    const auto& comtrade = TComtradeInterface::Instance();
    try {
        comtrade.Load(recording, {"f.cfg", "f.dat"}, nullptr, {&cfg, &dat}, "");
    } catch (const ERecorderError&) {
        return 0;
    }
    if (!limits.save)
        return 0;
    TStringArray names;
    TOwnedStreams streams;
    try {
        comtrade.Save(recording, names, nullptr, streams, data[0] & 32 ? "ASCII" : "BINARY", false,
                      false);
    } catch (const ERecorderError&) {
    }
    return 0;
}
