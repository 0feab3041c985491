// An ini file of N names, each once or one name N times: load, read and overwrite N times, remove
// half and save. Google Benchmark fits the times to O(N), so a lookup that scans, or repeats
// that step past each other, show as a worse fit:
//   BM_IniFileEdits             N sections and a section of N keys, every name distinct;
//   BM_IniFileRepeatedKeys      one section of N lines "ID=<i>";
//   BM_IniFileRepeatedSections  N copies of one channel section.
// Then loading a recording whose INF has repeats (as the recorder reads it) beside a plain read
// of the same INF bytes; the peak resident size of the process is shown with each load (run one
// load alone to see its own).

#include "platform/IniFile.h"
#include "platform/Stream.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeInterface.h"
#include "startup/CoreStartUp.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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

BENCHMARK(BM_IniFileEdits)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniFileRepeatedKeys)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniFileRepeatedSections)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A one-sample recording whose INF repeats: a section of that many lines "ID=1", or that many
// copies of one channel section.
enum class Repeat { KeyLines, ChannelSections };

struct Files {
    std::string cfg, dat, inf;
    std::int64_t size = 0;
};

std::string Folder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvo-inibench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

void Write(const std::string& path, const std::string& bytes)
{
    if (!platform::WriteFileAtomic(path, bytes))
        std::abort();
}

const Files& RepeatFiles(Repeat kind, int count)
{
    static std::map<std::pair<Repeat, int>, Files> made;
    if (const auto found = made.find({kind, count}); found != made.end())
        return found->second;
    std::string text;
    if (kind == Repeat::KeyLines) {
        text = "[Murvastine RecAttribs]\r\n";
        for (int i = 0; i < count; ++i)
            text += "ID=1\r\n";
    } else {
        for (int i = 0; i < count; ++i)
            text += "[Public Analog_Channel_#1]\r\nPen_Color=255\r\n";
    }
    const std::string name = Folder() + "/rep" + std::to_string(static_cast<int>(kind)) + "_" + std::to_string(count);
    Files f{name + ".cfg", name + ".dat", name + ".inf", static_cast<std::int64_t>(text.size())};
    Write(f.cfg, "S,D,1999\r\n1,1A,0D\r\n1,U,,,V,1,0,0,-32768,32767,1,1,P\r\n50\r\n1\r\n1000,1\r\n"
                 "01/01/2024,00:00:00.000000\r\n01/01/2024,00:00:00.000000\r\nASCII\r\n1\r\n");
    Write(f.dat, "1,0,5\r\n");
    Write(f.inf, text);
    return made[{kind, count}] = f;
}

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_LoadRepeats(benchmark::State& state, Repeat kind)
{
    const Files& files = RepeatFiles(kind, static_cast<int>(state.range(0)));
    StartUpCore();
    for (auto _ : state) {
        platform::FileStream cfg, dat, inf;
        if (!cfg.Open(files.cfg, platform::FileMode::Read) || !dat.Open(files.dat, platform::FileMode::Read) ||
            !inf.Open(files.inf, platform::FileMode::Read))
            std::abort();
        TComtrade recording;
        TComtradeInterface::Instance().Load(recording, {files.cfg, files.dat, files.inf}, nullptr,
                                            {&cfg, &dat, &inf}, "");
        benchmark::DoNotOptimize(recording.RecAttribs.ID);
    }
    state.SetBytesProcessed(state.iterations() * files.size);
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
    state.counters["inf_MiB"] = static_cast<double>(files.size) / (1 << 20);
}

void BM_PlainReadRepeats(benchmark::State& state, Repeat kind)
{
    const Files& files = RepeatFiles(kind, static_cast<int>(state.range(0)));
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(files.inf.c_str(), O_RDONLY | O_CLOEXEC);
        std::int64_t total = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += got;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * files.size);
}

// Repeats of a damaged or hand-made INF: 100,000 and 1,000,000 lines "ID=1" (0.6 and 6 MB), 40,000 and
// 400,000 copies of a channel section (1.7 and 17 MB).
BENCHMARK_CAPTURE(BM_PlainReadRepeats, KeyLines, Repeat::KeyLines)->Arg(100'000)->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRepeats, KeyLines, Repeat::KeyLines)->Arg(100'000)->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainReadRepeats, ChannelSections, Repeat::ChannelSections)->Arg(40'000)->Arg(400'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadRepeats, ChannelSections, Repeat::ChannelSections)->Arg(40'000)->Arg(400'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
