// Loading a 100 MB COMTRADE recording (96 analog and 192 status channels) from files, in the
// BINARY and the ASCII encoding, beside a plain read of the same binary file. The peak resident
// size of the process is shown with each load.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "recorder/Comtrade.h"
#include "recorder/ComtradeInterface.h"
#include "startup/CoreStartUp.h"

namespace {

constexpr int Analogs = 96;
constexpr int Digitals = 192;
constexpr std::size_t Bytes = 100u << 20;

struct Files {
    std::string cfg;
    std::string dat;
    std::int64_t size = 0;
};

std::string Cfg(const char* type, std::int64_t samples)
{
    std::string text = "Bench,Recorder,1999\r\n" + std::to_string(Analogs + Digitals) + "," +
                       std::to_string(Analogs) + "A," + std::to_string(Digitals) + "D\r\n";
    for (int j = 1; j <= Analogs; ++j)
        text += std::to_string(j) + ",U" + std::to_string(j) + ",A,line,V,0.01,0,0,-32768,32767,100,1,P\r\n";
    for (int k = 1; k <= Digitals; ++k)
        text += std::to_string(k) + ",S" + std::to_string(k) + ",,,0\r\n";
    return text + "50\r\n1\r\n5000," + std::to_string(samples) +
           "\r\n01/01/2024,00:00:00.000000\r\n01/01/2024,00:00:00.100000\r\n" + type + "\r\n1\r\n";
}

void Write(const std::string& path, const std::string& bytes)
{
    if (!platform::WriteFileAtomic(path, bytes))
        std::abort();
}

std::string Folder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvo-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

const Files& BinaryFiles()
{
    static const Files files = [] {
        const std::size_t record = 8 + 2 * Analogs + 2 * (Digitals / 16);
        const std::int64_t samples = static_cast<std::int64_t>(Bytes / record);
        std::string dat(static_cast<std::size_t>(samples) * record, '\0');
        for (std::int64_t i = 0; i < samples; ++i) {
            unsigned char* r = reinterpret_cast<unsigned char*>(dat.data()) + i * record;
            const auto number = static_cast<std::uint32_t>(i + 1), stamp = static_cast<std::uint32_t>(i * 200);
            for (int b = 0; b < 4; ++b) {
                r[b] = static_cast<unsigned char>(number >> 8 * b);
                r[4 + b] = static_cast<unsigned char>(stamp >> 8 * b);
            }
            for (std::size_t k = 8; k < record; ++k)
                r[k] = static_cast<unsigned char>((i * 31 + k * 7) & 0xFF);
        }
        Files f{Folder() + "/bin.cfg", Folder() + "/bin.dat", static_cast<std::int64_t>(dat.size())};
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
        dat.reserve(Bytes + 4096);
        std::int64_t samples = 0;
        while (dat.size() < Bytes) {
            dat += std::to_string(samples + 1);
            dat += ',';
            dat += std::to_string(samples * 200);
            for (int j = 0; j < Analogs; ++j) {
                dat += ',';
                dat += std::to_string(static_cast<int>((samples * 131 + j * 977) % 65536) - 32768);
            }
            for (int k = 0; k < Digitals; ++k)
                dat += (samples + k) % 3 ? ",0" : ",1";
            dat += "\r\n";
            ++samples;
        }
        Files f{Folder() + "/asc.cfg", Folder() + "/asc.dat", static_cast<std::int64_t>(dat.size())};
        Write(f.cfg, Cfg("ASCII", samples));
        Write(f.dat, dat);
        return f;
    }();
    return files;
}

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void Load(benchmark::State& state, const Files& files)
{
    StartUpCore();
    for (auto _ : state) {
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

void BM_PlainRead(benchmark::State& state)
{
    const Files& files = BinaryFiles();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(files.dat.c_str(), O_RDONLY | O_CLOEXEC);
        std::int64_t total = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += got;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * files.size);
}

void BM_LoadBinary(benchmark::State& state) { Load(state, BinaryFiles()); }
void BM_LoadAscii(benchmark::State& state) { Load(state, AsciiFiles()); }

} // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAscii)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
