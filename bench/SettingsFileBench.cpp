// The settings file writer: the question about characters that code page 1250 cannot hold, for a
// comment line of N distinct such characters (the save stops at the question, answered No).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "device/MdbComp.h"
#include "model/KvoLink.h"
#include "model/nastawy.h"
#include "platform/Utf8.h"
#include "tests/model/HeadlessKvoView.h"
#include "tests/support/SilentDialogs.h"
#include "tests/support/TempDir.h"

namespace {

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
    std::string memo;
    for (char32_t c = 0x10000; c < 0x10000 + static_cast<char32_t>(state.range(0)); ++c)
        platform::Utf8Append(memo, c);
    view["memoComment"].text = memo;
    for (auto _ : state) {
        std::string err;
        benchmark::DoNotOptimize(kvo.SaveToFile(path, err));
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_SaveQuestionOfDistinctCharacters)
    ->Arg(10000)
    ->Arg(70000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
