// An ini file of N names, each once or one name N times: load, read and overwrite N times, remove
// half and save. Google Benchmark fits the times to O(N), so a lookup that scans, or repeats
// that step past each other, show as a worse fit:
//   BM_IniFileEdits             N sections and a section of N keys, every name distinct;
//   BM_IniFileRepeatedKeys      one section of N lines "ID=<i>";
//   BM_IniFileRepeatedSections  N copies of one channel section.
// BM_IniFileLoad loads an INF of N channel sections of distinct names (57 MB for a million), up
// to sizes whose index no longer fits the caches, beside BM_PlainRead of the same file.
// RecorderBench loads recordings whose INF holds such repeats, beside a plain read of the INF.

#include "platform/IniFile.h"
#include "platform/Stream.h"

#include "bench/BenchFiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Prefix and N as one name (built without GCC 12's -Wrestrict false alarm on literal + string).
std::string Named(const char* prefix, int n)
{
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

// Sections "[S<i>]" of one key, then a section "[Big]" of keys "K<i>": 2 * count distinct names.
std::string DistinctNames(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text.append("[").append(Named("S", i)).append("]\nKey=").append(std::to_string(i)).append("\n");
    text += "[Big]\n";
    for (int i = 0; i < count; ++i)
        text.append(Named("K", i)).append("=").append(std::to_string(i)).append("\n");
    return text;
}

void BM_IniFileEdits(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string text = DistinctNames(count);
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

// Every read and write finds the first copy; each removal removes the first that is left.
void BM_IniFileRepeatedKeys(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::string text = "[Murvastine RecAttribs]\n";
    for (int i = 0; i < count; ++i)
        text.append("ID=").append(std::to_string(i)).append("\n");
    for (auto _ : state) {
        platform::IniFile ini;
        ini.SetText(text);
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(ini.ReadInteger("murvastine recattribs", "id", -1));
            ini.WriteInteger("Murvastine RecAttribs", "ID", i);
        }
        for (int i = 0; i < count; i += 2)
            ini.DeleteKey("Murvastine RecAttribs", "id");
        benchmark::DoNotOptimize(ini.Text());
    }
    state.SetComplexityN(count);
}

// Reads and writes go to the first copy; the removals take keys from the first copy, then every
// copy at once.
void BM_IniFileRepeatedSections(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < count; ++i)
        text.append("[Public Analog_Channel_#1]\nPen_Color=").append(std::to_string(i)).append("\n");
    for (auto _ : state) {
        platform::IniFile ini;
        ini.SetText(text);
        for (int i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(ini.ReadInteger("public analog_channel_#1", "pen_color", -1));
            ini.WriteInteger("Public Analog_Channel_#1", Named("K", i % 64), i);
        }
        for (int i = 0; i < count; i += 2)
            ini.DeleteKey("Public Analog_Channel_#1", Named("K", i % 64));
        const platform::IniFile copy = ini;
        ini.EraseSection("Public Analog_Channel_#1");
        benchmark::DoNotOptimize(ini.Text());
        benchmark::DoNotOptimize(copy.Text());
    }
    state.SetComplexityN(count);
}

// The file of `count` channel sections, made once.
const std::string& ChannelsFile(int count)
{
    static std::map<int, std::string> made;
    if (const auto found = made.find(count); found != made.end())
        return found->second;
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text.append("[Analog Channel #").append(n).append("]\r\nChannel_ID=U").append(n).append("\r\nPhase_ID=A\r\n");
    }
    const std::string path = BenchFolder() + "/channels" + std::to_string(count) + ".inf";
    if (!platform::WriteFileAtomic(path, text))
        std::abort();
    return made[count] = path;
}

void BM_IniFileLoad(benchmark::State& state)
{
    const std::string& path = ChannelsFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        platform::IniFile ini;
        if (!ini.LoadFromFile(path))
            std::abort();
        benchmark::DoNotOptimize(ini.SectionExists("Analog Channel #0"));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.SetComplexityN(state.range(0));
}

// The same file read in pieces of 1 MiB.
void BM_PlainRead(benchmark::State& state)
{
    const std::string& path = ChannelsFile(static_cast<int>(state.range(0)));
    PlainRead(state, path, static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

// The same sizes for all, up to a million names, fitted to O(N).
void Sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_IniFileEdits)->Apply(Sizes);
BENCHMARK(BM_IniFileRepeatedKeys)->Apply(Sizes);
BENCHMARK(BM_IniFileRepeatedSections)->Apply(Sizes);
BENCHMARK(BM_IniFileLoad)->Apply(Sizes);
BENCHMARK(BM_PlainRead)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInFolder(argc, argv);
}
