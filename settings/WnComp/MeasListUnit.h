#pragma once
// The vocabulary of settings editors: parameter kinds with the value-engine type each is
// stored as, display formats of measured values with their scaling rows, and switch words.

#include <array>
#include <string_view>

struct TParamKind {
    std::string_view Name;
    std::string_view StorageType;  // a value-engine type name; empty for a parent
};

inline constexpr std::array<TParamKind, 21> ParamKinds = {{
    {"ppPARENT", ""},      {"ppWBOOL", "WORD"},     {"ppBYTE", "BYTE"},
    {"ppINT", "INT16"},    {"ppWORD", "WORD"},      {"ppLONG", "INT32"},
    {"ppDWORD", "DWORD"},  {"ppBITBYTE", "BYTE"},   {"ppBITWORD", "WORD"},
    {"ppBITDWORD", "DWORD"}, {"ppSTR", "BYTE"},     {"ppFLOAT", "FLOAT"},
    {"ppDFLOAT", "DFLOAT"}, {"ppSELECT", "INT16"},  {"ppIP", "DWORD"},
    {"ppPROCENT", "INT16"}, {"ppDATETIME", "BYTE"}, {"pp1_15", "INT16"},
    {"ppHIDDEN", "BYTE"},  {"ppBBOOL", "BYTE"},     {"ppBSELECT", "BYTE"},
}};

struct TKnvInfo {
    double RangeLimit;
    double Scale;
    int Digits;
    int Decimals;
    std::string_view Prefix;
};

struct TDisplayFormat {
    std::string_view Name;
    std::string_view Shown;
    TKnvInfo Knv;
};

inline constexpr std::array<TDisplayFormat, 15> DisplayFormats = {{
    {"AUTO", "AUTO", {0, 0, 0, 0, ""}},
    {"mX_XXX", "X.XXX m", {0.01, 1000, 1, 3, "m"}},
    {"mXX_XX", "XX.XX m", {0.1, 1000, 2, 2, "m"}},
    {"mXXX_X", "XXX.X m", {1, 1000, 3, 1, "m"}},
    {"X_XXX", "X.XXX", {10, 1, 1, 3, ""}},
    {"XX_XX", "XX.XX", {100, 1, 2, 2, ""}},
    {"XXX_X", "XXX.X", {1000, 1, 3, 1, ""}},
    {"XXXX", "XXXX", {1000, 1, 4, 0, ""}},
    {"kX_XXX", "X.XXX k", {10000, 0.001, 1, 3, "k"}},
    {"kXX_XX", "XX.XX k", {100000, 0.001, 2, 2, "k"}},
    {"kXXX_X", "XXX.X k", {1000000, 0.001, 3, 1, "k"}},
    {"kXXXX", "XXXX k", {1000000, 0.001, 4, 0, "k"}},
    {"MX_XXX", "X.XXX M", {10000000, 0.000001, 1, 3, "M"}},
    {"MXX_XX", "XX.XX M", {100000000, 0.000001, 2, 2, "M"}},
    {"MXXX_X", "XXX.X M", {1e48, 0.000001, 3, 1, "M"}},
}};

inline constexpr std::array<std::string_view, 3> SwitchWords = {"ON", "OFF", "ONOFF"};

// Unit start-up: adds the version line.
void InitMeasListUnit();
