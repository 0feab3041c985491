// One 120-register read through TMdb on a pseudo-terminal: what it costs beyond the waits that
// the master makes on purpose (the sleeps before its reads and the interval time-out at the end
// of the answer), in wall time and in CPU time of the calling thread.

#include "device/MdbComp.h"
#include "platform/SerialTermiosPort.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Answers every 8-byte request with the same 120 registers, at once.
class Responder {
public:
    Responder()
    {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            return;
        termios tio{};
        ::tcgetattr(slave_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
        path_ = name;
        answer_ = {1, 3, 240};
        for (int i = 0; i < 120; ++i) {
            answer_.push_back(std::uint8_t(i));
            answer_.push_back(std::uint8_t(255 - i));
        }
        const std::uint16_t crc = TMdb::CalcCrc16(answer_.data(), answer_.size());
        answer_.push_back(std::uint8_t(crc & 0xFF));
        answer_.push_back(std::uint8_t(crc >> 8));
        thread_ = std::thread([this] { Serve(); });
    }
    ~Responder()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(master_);
        ::close(slave_);
    }
    const std::string& Path() const { return path_; }

private:
    void Serve()
    {
        std::vector<std::uint8_t> pending;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            std::uint8_t buffer[64];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0)
                pending.insert(pending.end(), buffer, buffer + n);
            while (pending.size() >= 8) {
                pending.erase(pending.begin(), pending.begin() + 8);
                (void)::write(master_, answer_.data(), answer_.size());
            }
        }
    }

    int master_ = -1, slave_ = -1;
    std::string path_;
    std::vector<std::uint8_t> answer_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Sleeps for real and keeps the total.
class CountingSleeper final : public Sleeper {
public:
    void Sleep(std::chrono::milliseconds d) override
    {
        slept += d;
        real.Sleep(d);
    }
    std::chrono::milliseconds slept{0};
    SystemSleeper real;
};

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void BM_Read120RegistersOnPty(benchmark::State& state)
{
    Responder responder;
    CountingSleeper sleeper;
    TMdb mdb(std::make_unique<TermiosSerialPort>(), sleeper);
    mdb.SetComString(responder.Path());
    mdb.SetBaudRate(TBaudRate::br115200);
    mdb.Open();
    if (!mdb.Active()) {
        state.SkipWithError("the pseudo-terminal does not open");
        return;
    }
    const double intervalMs = 5.0 * BaudRateCharTime(mdb.BaudRate());
    std::uint16_t words[120] = {};
    double beyondSleeps = 0, cpu = 0;
    int failures = 0;
    for (auto _ : state) {
        sleeper.slept = std::chrono::milliseconds(0);
        const double cpu0 = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        failures += !mdb.ReadHoldingRegisters(1, 801, 120, words);
        const auto wall = std::chrono::steady_clock::now() - start;
        cpu += ThreadCpuMs() - cpu0;
        beyondSleeps += std::chrono::duration<double, std::milli>(wall - sleeper.slept).count();
    }
    const double n = double(state.iterations());
    state.counters["wall_beyond_sleeps_ms"] = beyondSleeps / n;
    state.counters["wall_beyond_sleeps_and_interval_ms"] = beyondSleeps / n - intervalMs;
    state.counters["cpu_ms"] = cpu / n;
    state.counters["failures"] = failures;
}

BENCHMARK(BM_Read120RegistersOnPty)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
