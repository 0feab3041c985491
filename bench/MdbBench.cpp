// One 120-register read through TMdb on a pseudo-terminal: what it costs beyond the waits that
// the master makes on purpose (the sleeps before its reads and the interval time-out at the end
// of the answer), in wall time and in CPU time of the calling thread.

#include "device/MdbComp.h"
#include "platform/SerialTermiosPort.h"
#include "tests/support/PtyResponder.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

// Answers every 8-byte request with the same 120 registers, at once.
class Responder {
public:
    Responder()
    {
        answer_ = {1, 3, 240};
        for (int i = 0; i < 120; ++i) {
            answer_.push_back(std::uint8_t(i));
            answer_.push_back(std::uint8_t(255 - i));
        }
        const std::uint16_t crc = TMdb::CalcCrc16(answer_.data(), answer_.size());
        answer_.push_back(std::uint8_t(crc & 0xFF));
        answer_.push_back(std::uint8_t(crc >> 8));
        pty_.Start([this](int fd) {
            std::uint8_t buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                pending_.insert(pending_.end(), buffer, buffer + n);
            while (pending_.size() >= 8) {
                pending_.erase(pending_.begin(), pending_.begin() + 8);
                (void)::write(fd, answer_.data(), answer_.size());
            }
        });
    }
    const std::string& Path() const { return pty_.Path(); }

private:
    std::vector<std::uint8_t> answer_;
    std::vector<std::uint8_t> pending_;
    PtyResponder pty_; // last: its thread stops before the buffers go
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
