// Feeds bytes to the event-register file reader on a model without a window. A failed load must
// hold no register; a load that succeeds must save, and its save must load again to the same
// records.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/KvoNameTables.h"
#include "model/nastawy.h"
#include "platform/Stream.h"
#include "startup/StartUp.h"
#include "tests/model/HeadlessKvoView.h"
#include "tests/support/SilentDialogs.h"
#include "tests/support/TempDir.h"
#include "UnopenedLink.h"

namespace fs = std::filesystem;

namespace {

// Every dialog request gets this view's own SilentDialogs.
class FuzzView : public HeadlessKvoView {
public:
    IDialogService& Dialogs() override { return dialogs_; }

private:
    SilentDialogs dialogs_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = (StartUp(), true);
    (void)started;
    // The folder is made once per process, in memory-backed /dev/shm where that exists.
    static const TempDir dir(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    const fs::path source = dir / "input.dat";
    const fs::path target = dir / "saved.dat";
    {
        platform::FileStream file;
        if (!file.Open(source.string(), platform::FileMode::Create) || !file.Write(data, size))
            std::abort();
    }

    // The name tables are reset so that names from an earlier input do not carry into this one.
    KvoNames().Reset();
    FuzzView view;
    TKvo kvo(view, UnopenedLink());
    std::string err;
    if (!kvo.LoadEventsFromFile(source.string(), err)) {
        // A refusal must leave nothing behind: no events, a serial number of zero and an empty
        // list in the view.
        if (kvo.HasEvents() || kvo.EventsSerialNumber != 0 || !view.eventList.empty()) {
            std::fprintf(stderr, "a failed load holds a register\n");
            std::abort();
        }
        return 0;
    }
    if (!kvo.SaveEventsToFile(target.string(), err)) {
        std::fprintf(stderr, "the save failed: %s\n", err.c_str());
        std::abort();
    }
    // A second model on the same view loads only the saved file, so its records come from that
    // file alone.
    TKvo again(view, UnopenedLink());
    if (!again.LoadEventsFromFile(target.string(), err)) {
        std::fprintf(stderr, "the saved file does not load: %s\n", err.c_str());
        std::abort();
    }
    // The records must come back equal to the first load's records, not just load without error.
    if (again.Events != kvo.Events) {
        std::fprintf(stderr, "the saved file loads other records\n");
        std::abort();
    }
    return 0;
}
