// Hostile recorder inputs of about a megabyte, each loaded in a child process with a memory
// budget and a time limit: each loads or is refused with the library's error, in bounded
// memory and time.

#include "platform/Stream.h"
#include "recorder/ComtradeCfg.h"
#include "recorder/ComtradeInterface.h"
#include "recorder/MK30Interface.h"
#include "RecorderFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KVO_ASAN 1
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, std::size_t), void (*onFree)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace {

enum Outcome { Loaded = 0, Refused = 1, OtherError = 2, OverBudget = 3 };

#ifdef KVO_ASAN
// The sanitizer's allocator does not honour an address-space limit: count the live bytes.
std::atomic<std::size_t> live{0};
std::size_t budget = 0;
void OnMalloc(const volatile void*, std::size_t size)
{
    if (live.fetch_add(size) + size > budget)
        _exit(OverBudget);
}
void OnFree(const volatile void* p)
{
    if (p)
        live.fetch_sub(__sanitizer_get_allocated_size(p));
}
#endif

// Runs load in a child allowed `bytes` more memory and 10 s; its outcome, or -signal.
int InChild(std::size_t bytes, const std::function<void()>& load)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
#ifdef KVO_ASAN
        budget = bytes;
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#else
        // Above what the child has mapped now.
        std::size_t mapped = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%zu", &mapped) != 1)
                mapped = 0;
            std::fclose(f);
        }
        const rlim_t limit = mapped * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + bytes;
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_AS, &r);
#endif
        int outcome = Loaded;
        try {
            load();
        } catch (const ERecorderError&) {
            outcome = Refused;
        } catch (...) {
            outcome = OtherError;
        }
        _exit(outcome);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

void LoadComtrade(const std::string& cfg, const std::string& dat, const std::string& inf = "",
                  const std::string& hdr = "")
{
    platform::MemoryStream c(cfg), d(dat), i(inf), h(hdr);
    TComtrade recording;
    TComtradeInterface::Instance().Load(recording, {"h.cfg", "h.dat", "h.inf", "h.hdr"}, nullptr,
                                        {&c, &d, &i, &h}, "");
}

void LoadCfg(const std::string& cfg)
{
    platform::MemoryStream s(cfg);
    TComtrade recording;
    ReadCfgFromList(recording, s, nullptr);
}

// The sample count of the recording an MK30 file gives.
std::int64_t LoadMK30(const std::string& file)
{
    platform::MemoryStream s(file);
    TComtrade recording;
    TMK30Interface::Instance().Load(recording, {"h.m30"}, nullptr, {&s}, "");
    return recording.GetSampleCount();
}

// A CFG of `analogs` analog and `digitals` status channels of the given file type.
std::string Cfg(int analogs, int digitals, const std::string& type,
                const std::string& rates = "1\n1000,1000\n")
{
    std::string text = "S,D,1999\n" + std::to_string(analogs + digitals) + "," +
                       std::to_string(analogs) + "A," + std::to_string(digitals) + "D\n";
    for (int j = 1; j <= analogs; ++j)
        text += std::to_string(j) + ",a,,,V,1,0,0,-32768,32767,1,1,P\n";
    for (int k = 1; k <= digitals; ++k)
        text += std::to_string(k) + ",d,,,0\n";
    return text + "50\n" + rates + "01/01/2020,00:00:00.000000\n01/01/2020,00:00:00.000000\n" +
           type + "\n1\n";
}

// An MK30 2.0 file whose header counts `samples` and that holds `digitals` status blocks.
std::string MK30Digital(std::uint32_t samples, int digitals)
{
    Bytes b;
    b.Text(0, "[MK30 FORMAT 2.0   ]");
    Bytes h(196);
    h.U32(4, 0x2537AB22).U32(8, 0x2537AA66).U32(60, 0).U32(64, samples).U32(68, 4000);
    b.Append(h.Str());
    for (int k = 0; k < digitals; ++k) {
        Bytes block(88);
        block.U32(0, 0x2537AB44).U16(8, static_cast<unsigned>(k));
        b.Append(block.Str()).Append(std::string(2 * ((samples + 15) / 16), '\x55'));
    }
    return b.Str();
}

TEST(HostileInput, BoundedMemoryAndTime)
{
    constexpr std::size_t MB = std::size_t{1} << 20;
    std::string ones;
    for (int i = 0; i < 500'000; ++i)
        ones += "1\n";
    // Packets of two big-endian words, the first with the start bit.
    std::string packets;
    for (int i = 0; i < 68'000; ++i)
        packets += std::string("\x00\x01\x00\x00", 4);
    // Trend records of one analog value: '#', a counter, the value.
    std::string trend;
    for (int i = 0; i < 110'000; ++i)
        trend += std::string{'#', static_cast<char>(i & 0xFF), 0, 1};
    // An INF of 6 MB: channel sections as a save writes them, then 200000 one-key sections.
    std::string inf;
    for (int k = 1; k <= 10'000; ++k)
        inf += "[Analog Channel #" + std::to_string(k) +
               "]\nChannel_ID=U\nPhase_ID=A\nMonitored_Component=line\nPen_Color=255\n"
               "Background_Color=0\nChannel_Visible=1\nIsTrigSource=0\nUserWaveComment=\n"
               "Channel_Units=V\nChannel_Multiplier=0.01\nChannel_Offset=0\nChannel_Skew=0\n"
               "Range_Minimum_Limit_Value=-32768\nRange_Maximum_Limit_Value=32767\n"
               "Channel_Ratio_Primary=100\nChannel_Ratio_Secondary=1\nData_Primary_Secondary=P\n";
    for (int k = 0; k < 200'000; ++k)
        inf += "[S" + std::to_string(k) + "]\nKey=1\n";
    std::string manyRates = "90000\n";
    for (int i = 1; i <= 90'000; ++i)
        manyRates += "1000," + std::to_string(i) + "\n";

    struct Case {
        const char* what;
        std::function<void()> load;
        Outcome outcome;
    };
    const Case cases[] = {
        {"ASCII lines of one field for 4000 status channels",
         [&] { LoadComtrade(Cfg(0, 4000, "ASCII"), ones); }, Refused},
        {"MKK_RAW packets for 4000 status channels it cannot fill",
         [&] { LoadComtrade(Cfg(0, 4000, "MKK_RAW", "1\n1000,0\n"), packets); }, Refused},
        {"SLOW_RAW records for 4000 status channels it never fills",
         [&] { LoadComtrade(Cfg(1, 4000, "SLOW_RAW", "1\n1000,0\n"), trend); }, Refused},
        {"CFG of 80000 status channels", [&] { LoadCfg(Cfg(0, 80'000, "ASCII")); }, Loaded},
        {"BINARY records of 30000 analog channels, two of them",
         [] { LoadComtrade(Cfg(30'000, 0, "BINARY"), std::string(2 * (8 + 2 * 30'000), '\x01')); },
         Loaded},
        {"INF of 6 MB beside a small recording",
         [&] { LoadComtrade(Cfg(1, 0, "ASCII", "1\n1000,1\n"), "1,0,5\n", inf); }, Loaded},
        {"HDR of 1 MB of empty lines",
         [] { LoadComtrade(Cfg(1, 0, "ASCII", "1\n1000,1\n"), "1,0,5\n", "", std::string(1 << 20, '\n')); },
         Loaded},
        {"CFG of 90000 rate segments", [&] { LoadCfg(Cfg(1, 0, "ASCII", manyRates)); }, Loaded},
        {"MK30 status block of 8 million samples", [] { LoadMK30(MK30Digital(8'000'000, 1)); },
         Loaded},
        {"MK30 header counting 4 billion samples, no block",
         [] {
             if (LoadMK30(MK30Digital(4'000'000'000u, 0)) != 4'000'000'000)
                 throw std::logic_error("count");
         },
         Loaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The channel storage of what the file holds (8 MB for the MK30 status block) and a
        // small multiple of the input.
        EXPECT_EQ(InChild(64 * MB, c.load), c.outcome);
    }
}

} // namespace
