#pragma once

#include <array>
#include <string>

// The names of the 160 state bits (code n, entry n - 1) and of the 64 event causes (code
// 1000 + k, entry k - 1), shared by the settings file, the event display and the printouts.
class TKvoNameTables {
public:
    static constexpr int StateCount = 160;
    static constexpr int CauseCount = 64;

    std::array<std::string, StateCount> StateNames;
    std::array<std::string, CauseCount> CauseNames;

    void ClearStateNames();
    void ClearCauseNames();
    void Reset();
};

// The program's one instance.
TKvoNameTables& KvoNames();

// Texts of the port 2 bit-rate codes 2 to 6 and of the parity codes 2, 1, 0.
inline constexpr std::array<const char*, 5> Port2BaudNames{"1200", "2400", "4800", "9600", "19200"};
inline constexpr std::array<const char*, 3> Port2ParityNames{"Parzysta", "Nieparzysta", "Brak"};
