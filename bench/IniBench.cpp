// An ini file of N sections and a section of N keys: load, read and overwrite every key, erase
// half of them and save. Google Benchmark fits the times to O(N), so a lookup that scans shows
// as a worse fit.

#include "platform/IniFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Prefix and N as one name (built without GCC 12's -Wrestrict false alarm on literal + string).
std::string Named(const char* prefix, int n)
{
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

void BM_IniFileEdits(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < count; ++i)
        text.append("[").append(Named("S", i)).append("]\nKey=").append(std::to_string(i)).append("\n");
    text += "[Big]\n";
    for (int i = 0; i < count; ++i)
        text.append(Named("K", i)).append("=").append(std::to_string(i)).append("\n");
    for (auto _ : state) {
        platform::IniFile ini;
        ini.SetText(text);
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(ini.ReadInteger(Named("s", i), "KEY", -1));
            ini.WriteInteger("Big", Named("K", i), i + 1);
        }
        for (int i = 0; i < count; i += 2) {
            ini.EraseSection(Named("S", i));
            ini.DeleteKey("Big", Named("K", i));
        }
        benchmark::DoNotOptimize(ini.Text());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_IniFileEdits)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
