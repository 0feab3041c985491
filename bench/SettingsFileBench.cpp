// The settings file writer: the question about characters that code page 1250 cannot hold, for a
// comment line of N distinct such characters (the save stops at the question, answered No),
// beside the plain conversion of the same text to the code page.
// The reader: the largest files it takes, of the shapes that cost it most, loaded into a model
// without a window, beside the plain read of the same bytes (AppBench loads them in the window).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/LargestSettingsFiles.h"
#include "device/MdbComp.h"
#include "model/KvoLink.h"
#include "model/nastawy.h"
#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/Utf8.h"
#include "tests/model/HeadlessKvoView.h"
#include "tests/support/SilentDialogs.h"
#include "tests/support/TempDir.h"

namespace {

std::string DistinctCharacters(std::int64_t count)
{
    std::string text;
    for (char32_t c = 0x10000; c < 0x10000 + static_cast<char32_t>(count); ++c)
        platform::Utf8Append(text, c);
    return text;
}

class BenchView : public HeadlessKvoView {
public:
    IDialogService& Dialogs() override { return dialogs; }
    SilentDialogs dialogs;
};

void BM_SaveQuestionOfDistinctCharacters(benchmark::State& state)
{
    TempDir temp;
    const std::string path = (temp.Path() / "KVO001.txt").string();
    BenchView view;
    TKvo kvo{view, std::make_unique<TKvoLink>(std::make_unique<TMdb>(), "")};
    view["memoComment"].text = DistinctCharacters(state.range(0));
    for (auto _ : state) {
        std::string err;
        benchmark::DoNotOptimize(kvo.SaveToFile(path, err));
    }
    state.SetComplexityN(state.range(0));
}

void BM_PlainConversionOfTheSameText(benchmark::State& state)
{
    const std::string text = DistinctCharacters(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Utf8ToCp1250(text));
    state.SetComplexityN(state.range(0));
}

// The same sizes for both, fitted to O(N).
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(70000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

// The largest file of the benchmark's shape, written into Temp; its path.
std::string WriteLargestFile(const TempDir& temp, const benchmark::State& state)
{
    const std::string path = (temp.Path() / "KVO001.txt").string();
    platform::WriteFileAtomic(path, LargestSettingsFile(state.range(0)));
    return path;
}

void BM_LoadLargestFile(benchmark::State& state)
{
    TempDir temp;
    const std::string path = WriteLargestFile(temp, state);
    BenchView view;
    TKvo kvo{view, std::make_unique<TKvoLink>(std::make_unique<TMdb>(), "")};
    for (auto _ : state) {
        std::string err;
        if (!kvo.LoadFromFile(path, err))
            state.SkipWithError(err.c_str());
    }
    state.SetLabel(LargestShapeName(state.range(0)));
}

void BM_PlainReadOfTheSameFile(benchmark::State& state)
{
    TempDir temp;
    const std::string path = WriteLargestFile(temp, state);
    for (auto _ : state) {
        std::string bytes;
        benchmark::DoNotOptimize(platform::ReadWholeFile(path, bytes));
    }
    state.SetLabel(LargestShapeName(state.range(0)));
}

void Shapes(benchmark::internal::Benchmark* b)
{
    b->Arg(kManyShortLines)->Arg(kLinesAtTheLineBound)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_PlainReadOfTheSameFile)->Apply(Shapes);
BENCHMARK(BM_LoadLargestFile)->Apply(Shapes);
BENCHMARK(BM_PlainConversionOfTheSameText)->Apply(Sizes);
BENCHMARK(BM_SaveQuestionOfDistinctCharacters)->Apply(Sizes);

BENCHMARK_MAIN();
