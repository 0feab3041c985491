/*
 * Builds, once at start-up, a 256-entry byte table in which each byte maps to itself except the
 * bytes listed in folds, which map to the plain letter beside them. PolishFoldTable hands out that
 * same table, so InitPVTools must run before it is read.
 */
#include "device/PVTools.h"

#include "device/VersionListUnit.h"

#include <stdexcept>
#include <unistd.h>

namespace {

std::array<std::uint8_t, 256>& Table()
{
    // Every entry stays zero until InitPVTools fills it.
    static std::array<std::uint8_t, 256> table{};
    return table;
}

} // namespace

const std::array<std::uint8_t, 256>& PolishFoldTable() { return Table(); }

void InitPVTools()
{
    AddVersionInfo("$Id: PVTools.cpp 1.0 $");
    // gettid equals getpid only on the process's first thread; the version line has already been
    // added when this throws.
    if (::gettid() != ::getpid())
        throw std::logic_error("MainThreadID <> GetCurrentThreadID()");

    auto& table = Table();
    for (unsigned i = 0; i < 256; ++i)
        table[i] = std::uint8_t(i);
    struct Fold { std::uint8_t letter; char plain; };
    static constexpr Fold folds[] = {
        {0x8C, 'S'}, {0x8F, 'Z'}, {0x9C, 's'}, {0x9F, 'z'}, {0xA3, 'L'}, {0xA5, 'A'},
        {0xAF, 'Z'}, {0xB3, 'l'}, {0xB9, 'a'}, {0xBF, 'z'}, {0xC6, 'C'}, {0xCA, 'E'},
        {0xD1, 'N'}, {0xD3, 'O'}, {0xE6, 'c'}, {0xEA, 'e'}, {0xF1, 'n'}, {0xF3, 'o'},
    };
    for (const Fold& f : folds)
        table[f.letter] = std::uint8_t(f.plain);
}
