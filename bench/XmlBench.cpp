// Reading and writing a settings-like XML tree of about 5 MB; with pugixml installed, the same
// bytes are also parsed and the same tree written by pugixml, for comparison.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "XmlLight/LhXmlDocument.h"
#include "XmlLight/XmlText.h"
#include "startup/CoreStartUp.h"

#ifdef KVO_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

// Groups of items, as a settings tree holds them, until the text form reaches `bytes`.
std::unique_ptr<TLhXMLNode> SettingsTree(std::size_t bytes)
{
    // Each group adds 40 items and counts 170 bytes per item instead of measuring the text, so the
    // written size only approximates `bytes`. The test runs before each group: for 5 << 20
    // (5,242,880) a group counts 6,800, and the loop stops after 772 groups at 5,249,600.
    auto root = TLhXMLNode::Create(nullptr, "GROUP");
    root->SetAttribute("NAME", "Konfiguracja");
    std::size_t size = 0;
    for (int g = 0; size < bytes; ++g) {
        TLhXMLNode* group = root->CreateChild("GROUP", true);
        group->SetAttribute("NAME", "Grupa " + std::to_string(g));
        group->SetAttribute("DESCR", "&PLZabezpieczenie nadprądowe&ENOvercurrent protection");
        for (int i = 0; i < 40; ++i) {
            TLhXMLNode* item = group->CreateChild("ITEM", true);
            item->SetAttribute("NAME", "Nastawa_" + std::to_string(i));
            item->SetAttribute("TYPE", i % 2 ? "INT" : "FLOAT");
            // VALUE stays below 1000: i = 30 gives 1110 % 1000 = 110.
            item->SetAttribute("VALUE", std::to_string(i * 37 % 1000));
            item->SetAttribute("DEFVALUE", "0.5");
            item->SetAttribute("MIN", "0");
            item->SetAttribute("MAX", "1000");
            // A quote, a greater-than, an ampersand and a less-than in one value, so writing must
            // escape them and reading must turn them back.
            item->SetAttribute("DESCR", "Czas zwłoki \"t>\" & próg <" + std::to_string(i) + ">");
            size += 170;
        }
    }
    return root;
}

const std::string& SettingsText()
{
    // Built once, on the first call, and shared by every reading benchmark and by the pugixml
    // write, so all of them work on the same bytes; the tree made for it is freed once it is
    // written.
    static const std::string text = [] {
        std::string out;
        WriteXmlDocument(*SettingsTree(5 << 20), out, true, 0, true);
        return out;
    }();
    return text;
}

void BM_WriteXml(benchmark::State& state)
{
    // Built before the timed loop, so only the writing is measured.
    auto tree = SettingsTree(5 << 20);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        // Reserving 6 MiB, above the roughly 5 MiB text, keeps string growth out of the timing.
        out.reserve(6 << 20);
        WriteXmlDocument(*tree, out, true, 0, true);
        // The real output sizes are summed, so the throughput uses what was written rather than
        // the 5 MiB target.
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// A tree as a read leaves it in memory, rather than as the program builds it.
void BM_WriteReadXml(benchmark::State& state)
{
    TLhXmlDocument doc;
    TTextStream stream(SettingsText(), TTextStream::Borrow{});
    // Read once, outside the timing, with the same second argument as the plain=1 registration of
    // BM_ReadXml.
    doc.ReadFromStream(stream, true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        out.reserve(6 << 20);
        WriteXmlDocument(*doc.MainNode(), out, true, 0, true);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_ReadXml(benchmark::State& state)
{
    const std::string& text = SettingsText();
    const bool plain = state.range(0) != 0;
    for (auto _ : state) {
        // The document lives inside the loop, so building and freeing its tree are timed along
        // with the parse.
        TLhXmlDocument doc;
        TTextStream stream(text, TTextStream::Borrow{});
        doc.ReadFromStream(stream, plain);
        benchmark::DoNotOptimize(doc.MainNode());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

#ifdef KVO_HAVE_PUGIXML
void BM_PugiRead(benchmark::State& state)
{
    const std::string& text = SettingsText();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size()))
            state.SkipWithError("pugixml refused the text");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override
    {
        // pugixml hands over its output in pieces, and each is appended.
        out.append(static_cast<const char*>(data), size);
    }
};

void BM_PugiWrite(benchmark::State& state)
{
    pugi::xml_document doc;
    // Parsed once from the shared text, so this tree matches what the other benchmarks read.
    doc.load_buffer(SettingsText().data(), SettingsText().size());
    std::size_t bytes = 0;
    for (auto _ : state) {
        StringWriter writer;
        writer.out.reserve(6 << 20);
        // Two-space indentation, and format_write_bom puts a byte order mark at the start of the
        // output.
        doc.save(writer, "  ", pugi::format_default | pugi::format_write_bom);
        bytes += writer.out.size();
        benchmark::DoNotOptimize(writer.out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
#endif

// With --benchmark_repetitions, the fastest repetition too: on a shared machine the others
// carry whatever else ran at the time.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

} // namespace

BENCHMARK(BM_WriteXml)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_WriteReadXml)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
// Registered twice, with plain 1 and 0, so both read modes are timed on the same text.
BENCHMARK(BM_ReadXml)
    ->Arg(1)
    ->ArgName("plain")
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ReadXml)
    ->Arg(0)
    ->ArgName("plain")
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);
#ifdef KVO_HAVE_PUGIXML
BENCHMARK(BM_PugiRead)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_PugiWrite)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
#endif

int main(int argc, char** argv)
{
    // A custom main instead of BENCHMARK_MAIN, so StartUpCore runs before any benchmark.
    StartUpCore();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
