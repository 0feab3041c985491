// The main window: the time from nothing to the window shown with no port configured, the CPU
// time that polling the clock tab costs over 10 s (target: under 2 % of one core), and the
// opening of the largest settings files the reader takes, of the shapes that cost it most.

#include <QApplication>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <deque>
#include <iterator>
#include <sstream>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/Form1.h"
#include "bench/LargestSettingsFiles.h"
#include "app/KvoApplication.h"
#include "model/nastawy.h"
#include "device/MdbComp.h"
#include "platform/SerialPort.h"
#include "platform/Stream.h"
#include "startup/StartUp.h"
#include "tests/support/SilentDialogs.h"
#include "tests/support/TempDir.h"

namespace {

// A controller of serial number 1 in the same process: answers every read with zeros, the
// clock with a fixed time.
class AnsweringPort : public SerialPort {
public:
    // Open accepts any name; every later call succeeds only while the port is open.
    bool Open(const std::string&) override { return open_ = true; }
    bool Configure(const SerialConfig&) override { return open_; }
    bool Purge() override
    {
        answer_.clear();
        return open_;
    }
    bool Write(const std::uint8_t* data, std::size_t size, std::size_t& written) override
    {
        written = size;
        // Only a request of at least eight bytes with function code 3 gets an answer; any other
        // write leaves answer_ as it was.
        if (size < 8 || data[1] != 3)
            return open_;
        // The start address (bytes 2 and 3) plus one is what is matched below: a request at 897
        // for two registers gives the words 1 and 0.
        const int reg = (data[2] << 8 | data[3]) + 1;
        const int count = data[4] << 8 | data[5];
        // Address byte, function code 3, then two bytes per register, 240 for 120.
        answer_ = {data[0], 3, std::uint8_t(2 * count)};
        for (int i = 0; i < count; ++i) {
            std::uint16_t value = reg + i == 898 ? 1 : reg + i == 1300 ? 0x1226 : 0;
            answer_.push_back(std::uint8_t(value >> 8));
            answer_.push_back(std::uint8_t(value & 0xFF));
        }
        // The CRC over everything so far goes last, low byte first.
        const std::uint16_t crc = TMdb::CalcCrc16(answer_.data(), answer_.size());
        answer_.push_back(std::uint8_t(crc & 0xFF));
        answer_.push_back(std::uint8_t(crc >> 8));
        return open_;
    }
    bool Read(std::uint8_t* data, std::size_t size, std::size_t& received) override
    {
        // A read shorter than the answer loses the rest of it, since answer_ is emptied whole.
        received = std::min(size, answer_.size());
        std::copy_n(answer_.begin(), received, data);
        answer_.clear();
        return open_;
    }
    void Close() override { open_ = false; }
    int Handle() const override { return open_ ? 1 : -1; }

private:
    bool open_ = false;
    std::vector<std::uint8_t> answer_;
};

// Writes a fresh Kvo.ini whose PORT holds port, so an empty port means none is configured;
// answering adds a factory that makes an AnsweringPort.
TForm1Options Options(const TempDir& dir, const std::string& port, bool answering)
{
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "program");
    std::ofstream(dir / "config" / "Kvo.ini") << "[COM]\nPORT=" << port << "\n";
    TForm1Options options;
    options.configDir = (dir / "config").string();
    options.programDir = (dir / "program").string();
    options.programFile = (dir / "program" / "kvo").string();
    options.commandLine = {"kvo"};
    if (answering)
        options.portFactory = [] { return std::make_unique<AnsweringPort>(); };
    return options;
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void BM_StartToWindowShown(benchmark::State& state)
{
    SilentDialogs dialogs;
    const TempDir dir;
    // Each iteration builds the whole application, shows the window, runs pending events once, and
    // tears everything down.
    for (auto _ : state) {
        TKvoApplication windows(dialogs, Options(dir, "", false));
        windows.Form1().show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(windows.Form1().isVisible());
    }
}
BENCHMARK(BM_StartToWindowShown)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClockTabPolling(benchmark::State& state)
{
    SilentDialogs dialogs;
    const TempDir dir;
    for (auto _ : state) {
        TKvoApplication windows(dialogs, Options(dir, "/dev/bench", true));
        TForm1& form = windows.Form1();
        form.show();
        // The model is made loaded at version 3 and the monitor tab current before timing, so the
        // 10 s below start with the clock tab already shown.
        form.Kvo().SetLoaded(true);
        form.Kvo().SetVersion(3, true);
        form.UpdateViewForDeviceType();
        form.PageControl().setCurrentWidget(static_cast<QWidget*>(form.Control("tsMonitor")));
        QApplication::processEvents();
        // CPU time of all threads over 10 s of wall time, as a percentage of one core: 0.15 s
        // gives 1.5.
        const double cpu0 = ProcessCpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = ProcessCpuSeconds() - cpu0;
        state.counters["cpu_percent_of_one_core"] = cpu / 10.0 * 100.0;
        // clock_shown is 1 only when Edit9 shows "26-12-00" after the 10 s.
        state.counters["clock_shown"] = form.ControlText("Edit9") == "26-12-00" ? 1 : 0;
    }
}
BENCHMARK(BM_ClockTabPolling)->Unit(benchmark::kMillisecond)->Iterations(1);

// "Otwórz plik" with the file chosen, to the window drawn.
void BM_WindowOpensLargestFile(benchmark::State& state)
{
    SilentDialogs dialogs;
    const TempDir dir;
    const std::string path = (dir / "KVO001.txt").string();
    // Written once, before the window exists; each iteration reopens it through the dialog's
    // chosen name.
    platform::WriteFileAtomic(path, LargestSettingsFile(state.range(0)));
    TKvoApplication windows(dialogs, Options(dir, "", false));
    TForm1& form = windows.Form1();
    form.show();
    QApplication::processEvents();
    for (auto _ : state) {
        form.SetOpenDialogFileName(path);
        form.OpenSettingsFile();
        form.UpdateViewForDeviceType();
        QApplication::processEvents();
        // A load that fails marks the run as failed rather than timing an early return.
        if (!form.Kvo().IsLoaded())
            state.SkipWithError("not loaded");
    }
    state.SetLabel(LargestShapeName(state.range(0)));
}
BENCHMARK(BM_WindowOpensLargestFile)->Arg(kManyShortLines)->Arg(kLinesAtTheLineBound)->Unit(benchmark::kMillisecond);

}  // namespace

// Seconds since the process started, from its start time in /proc (10 ms resolution).
double SecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The command name may hold spaces or ')', so parsing starts past the last ')' at field 3; the
    // loop leaves field 22, the start time in ticks since boot.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Start and now share the boot as origin: now 130.00 s and a start of 12,345 ticks at 100 per
    // second give 6.55 s.
    return now.tv_sec + now.tv_nsec / 1e9 - std::stod(field) / double(sysconf(_SC_CLK_TCK));
}

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    StartUp();
    {
        SilentDialogs dialogs;
        const TempDir dir;
        TKvoApplication windows(dialogs, Options(dir, "", false));
        windows.Form1().show();
        QApplication::processEvents();
        std::printf("process start to main window shown: %.3f s\n", SecondsSinceProcessStart());
    }
    // QApplication has already removed its own arguments from argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
