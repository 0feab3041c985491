// Loading a 100 MB COMTRADE recording (96 analog and 192 status channels) from files, in the
// BINARY and the ASCII encoding, beside a plain read of the same binary file; and a small
// recording with a large INF file (of about 60 MB, or of repeated names beside a plain read of
// it) or an HDR file of 1 MB. The peak resident size of
// the process is shown with each load (run one load alone to see its own).

#include "bench/BenchFiles.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "platform/SysUtils.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeInterface.h"
#include "startup/CoreStartUp.h"

namespace {

// Channel counts and the target size of the data file, 100 MiB (104,857,600 bytes).
constexpr int Analogs = 96;
constexpr int Digitals = 192;
constexpr std::size_t Bytes = 100u << 20;

// Paths of the CFG and DAT, and size, the bytes throughput is reported on: the DAT, or the INF or
// HDR.
struct Files {
    std::string cfg;
    std::string dat;
    std::int64_t size = 0;
};

std::string Cfg(const char* type, std::int64_t samples)
{
    // A COMTRADE configuration: station line, then the totals, 288 channels as 96A and 192D.
    std::string text = "Bench,Recorder,1999\r\n" + std::to_string(Analogs + Digitals) + "," +
                       std::to_string(Analogs) + "A," + std::to_string(Digitals) + "D\r\n";
    for (int j = 1; j <= Analogs; ++j)
        text += std::to_string(j) + ",U" + std::to_string(j) + ",A,line,V,0.01,0,0,-32768,32767,100,1,P\r\n";
    for (int k = 1; k <= Digitals; ++k)
        text += std::to_string(k) + ",S" + std::to_string(k) + ",,,0\r\n";
    // Line frequency 50 Hz, one rate of 5000 per second up to samples, start and trigger times,
    // file type, time multiplier 1.
    return text + "50\r\n1\r\n5000," + std::to_string(samples) +
           "\r\n01/01/2024,00:00:00.000000\r\n01/01/2024,00:00:00.100000\r\n" + type + "\r\n1\r\n";
}

void Write(const std::string& path, const std::string& bytes)
{
    // A file that cannot be written stops the run, since every later load would fail on it.
    if (!platform::WriteFileAtomic(path, bytes))
        std::abort();
}

const Files& BinaryFiles()
{
    static const Files files = [] {
        // A 4-byte sample number, a 4-byte stamp, 2 bytes per analog and per 16 status channels: 8
        // + 192 + 24 = 224 bytes.
        const std::size_t record = 8 + 2 * Analogs + 2 * (Digitals / 16);
        // Whole records only: 104,857,600 / 224 gives 468,114 samples, a file of 104,857,536
        // bytes.
        const std::int64_t samples = static_cast<std::int64_t>(Bytes / record);
        std::string dat(static_cast<std::size_t>(samples) * record, '\0');
        for (std::int64_t i = 0; i < samples; ++i) {
            unsigned char* r = reinterpret_cast<unsigned char*>(dat.data()) + i * record;
            // Numbers start at 1; stamps step by 200, the microseconds between samples at 5000 per
            // second.
            const auto number = static_cast<std::uint32_t>(i + 1), stamp = static_cast<std::uint32_t>(i * 200);
            for (int b = 0; b < 4; ++b) {
                // Both fields are written least significant byte first.
                r[b] = static_cast<unsigned char>(number >> 8 * b);
                r[4 + b] = static_cast<unsigned char>(stamp >> 8 * b);
            }
            // The channel bytes follow a fixed pattern of sample and byte index, so every run
            // writes the same file.
            for (std::size_t k = 8; k < record; ++k)
                r[k] = static_cast<unsigned char>((i * 31 + k * 7) & 0xFF);
        }
        Files f{BenchFolder() + "/bin.cfg", BenchFolder() + "/bin.dat", static_cast<std::int64_t>(dat.size())};
        Write(f.cfg, Cfg("BINARY", samples));
        Write(f.dat, dat);
        return f;
    }();
    return files;
}

const Files& AsciiFiles()
{
    static const Files files = [] {
        std::string dat;
        // The last row goes past Bytes, so room beyond it is reserved.
        dat.reserve(Bytes + 4096);
        std::int64_t samples = 0;
        // Rows are appended until the text reaches 100 MiB, so the ASCII file ends slightly larger
        // and samples counts its rows.
        while (dat.size() < Bytes) {
            dat += std::to_string(samples + 1);
            dat += ',';
            dat += std::to_string(samples * 200);
            for (int j = 0; j < Analogs; ++j) {
                dat += ',';
                // Analog values stay in -32768 to 32767, the range the configuration gives.
                dat += std::to_string(static_cast<int>((samples * 131 + j * 977) % 65536) - 32768);
            }
            for (int k = 0; k < Digitals; ++k)
                dat += (samples + k) % 3 ? ",0" : ",1";
            dat += "\r\n";
            ++samples;
        }
        Files f{BenchFolder() + "/asc.cfg", BenchFolder() + "/asc.dat", static_cast<std::int64_t>(dat.size())};
        Write(f.cfg, Cfg("ASCII", samples));
        Write(f.dat, dat);
        return f;
    }();
    return files;
}

// A one-sample recording with a large INF or HDR: channel sections as a save writes them, a
// million one-key sections, a section of a million lines "ID=1", or 400,000 copies of one channel
// section (repeats that a damaged or hand-made INF may hold); an HDR of 1 MB.
enum class Description { InfChannels, InfSmallSections, InfRepeatedKey, InfRepeatedSection, Hdr };

// The INF or HDR of the recording.
std::string DescriptionPath(Description kind, const Files& files)
{
    // The CFG path with its extension swapped, so the description sits beside the recording.
    return platform::ChangeFileExt(files.cfg, kind == Description::Hdr ? ".hdr" : ".inf");
}

const Files& DescriptionFiles(Description kind)
{
    // Each kind is written once per process and reused by both its load and its plain read.
    static std::map<Description, Files> made;
    if (const auto found = made.find(kind); found != made.end())
        return found->second;
    std::string text;
    if (kind == Description::InfChannels) {
        // Whole sections are added until 60,000,000 bytes are reached, so the last one may
        // overshoot.
        for (int k = 1; text.size() < 60'000'000; ++k)
            text += "[Analog Channel #" + std::to_string(k) + "]\r\nChannel_ID=U" + std::to_string(k) +
                    "\r\nPhase_ID=A\r\nMonitored_Component=line\r\nPen_Color=255\r\n"
                    "Background_Color=0\r\nChannel_Visible=1\r\nIsTrigSource=0\r\nUserWaveComment=\r\n"
                    "Channel_Units=V\r\nChannel_Multiplier=0.01\r\nChannel_Offset=0\r\n"
                    "Channel_Skew=0\r\nRange_Minimum_Limit_Value=-32768\r\n"
                    "Range_Maximum_Limit_Value=32767\r\nChannel_Ratio_Primary=100\r\n"
                    "Channel_Ratio_Secondary=1\r\nData_Primary_Secondary=P\r\n\r\n";
    } else if (kind == Description::InfSmallSections) {
        for (int k = 0; k < 1'000'000; ++k)
            text += "[S" + std::to_string(k) + "]\r\nKey=1\r\n";
    } else if (kind == Description::InfRepeatedKey) {
        text = "[Murvastine RecAttribs]\r\n";
        for (int k = 0; k < 1'000'000; ++k)
            text += "ID=1\r\n";
    } else if (kind == Description::InfRepeatedSection) {
        for (int k = 0; k < 400'000; ++k)
            text += "[Public Analog_Channel_#1]\r\nPen_Color=255\r\n";
    } else {
        text.assign(1u << 20, '\n');  // the largest header file read, all empty lines
    }
    // The enum value keeps the kinds' names apart, e.g. desc4 for Hdr.
    const std::string name = BenchFolder() + "/desc" + std::to_string(static_cast<int>(kind));
    // size is the description's byte count, not the DAT's, so throughput is over the INF or HDR.
    Files f{name + ".cfg", name + ".dat", static_cast<std::int64_t>(text.size())};
    // A minimal recording: one analog channel, no status channels, one sample at 1000 per second,
    // in ASCII.
    Write(f.cfg, "S,D,1999\r\n1,1A,0D\r\n1,U,,,V,1,0,0,-32768,32767,1,1,P\r\n50\r\n1\r\n1000,1\r\n"
                 "01/01/2024,00:00:00.000000\r\n01/01/2024,00:00:00.000000\r\nASCII\r\n1\r\n");
    Write(f.dat, "1,0,5\r\n");
    Write(DescriptionPath(kind, f), text);
    return made[kind] = f;
}

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in KiB, so this gives MiB; it is the peak of the whole process,
    // earlier benchmarks included.
    return usage.ru_maxrss / 1024.0;
}

void Load(benchmark::State& state, const Files& files)
{
    // Called before the loop so its cost stays out of the timing.
    StartUpCore();
    for (auto _ : state) {
        // Streams are opened inside the loop, so opening the files is timed with each load; a
        // missing file stops the run.
        platform::FileStream cfg, dat;
        if (!cfg.Open(files.cfg, platform::FileMode::Read) || !dat.Open(files.dat, platform::FileMode::Read))
            std::abort();
        TComtrade recording;
        TComtradeInterface::Instance().Load(recording, {files.cfg, files.dat}, nullptr, {&cfg, &dat}, "");
        benchmark::DoNotOptimize(recording.GetSampleCount());
    }
    state.SetBytesProcessed(state.iterations() * files.size);
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
    state.counters["data_MiB"] = static_cast<double>(files.size) / (1 << 20);
}

void BM_LoadDescription(benchmark::State& state, Description kind)
{
    const Files& files = DescriptionFiles(kind);
    const std::string extra = DescriptionPath(kind, files);
    StartUpCore();
    for (auto _ : state) {
        platform::FileStream cfg, dat, more;
        // The INF or HDR is opened as a third stream and passed third in both lists.
        if (!cfg.Open(files.cfg, platform::FileMode::Read) || !dat.Open(files.dat, platform::FileMode::Read) ||
            !more.Open(extra, platform::FileMode::Read))
            std::abort();
        TComtrade recording;
        TComtradeInterface::Instance().Load(recording, {files.cfg, files.dat, extra}, nullptr,
                                            {&cfg, &dat, &more}, "");
        benchmark::DoNotOptimize(recording.GetSampleCount());
    }
    state.SetBytesProcessed(state.iterations() * files.size);
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
    state.counters["file_MiB"] = static_cast<double>(files.size) / (1 << 20);
}

void BM_PlainRead(benchmark::State& state)
{
    PlainRead(state, BinaryFiles().dat, BinaryFiles().size);
}

void BM_PlainReadDescription(benchmark::State& state, Description kind)
{
    const Files& files = DescriptionFiles(kind);
    PlainRead(state, DescriptionPath(kind, files), files.size);
}

void BM_LoadBinary(benchmark::State& state) { Load(state, BinaryFiles()); }
void BM_LoadAscii(benchmark::State& state) { Load(state, AsciiFiles()); }

} // namespace

// Plain reads exist only for the binary DAT and the two repeated-name INFs, beside those loads.
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAscii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDescription, InfChannels, Description::InfChannels)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDescription, InfSmallSections, Description::InfSmallSections)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainReadDescription, InfRepeatedKey, Description::InfRepeatedKey)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDescription, InfRepeatedKey, Description::InfRepeatedKey)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainReadDescription, InfRepeatedSection, Description::InfRepeatedSection)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDescription, InfRepeatedSection, Description::InfRepeatedSection)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDescription, Hdr, Description::Hdr)->Unit(benchmark::kMillisecond);

// Runs the benchmarks and then removes BenchFolder with every file made in it.
int main(int argc, char** argv)
{
    return RunBenchmarksInFolder(argc, argv);
}
