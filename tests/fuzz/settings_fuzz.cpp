// Feeds bytes to the settings file reader on a model without a window, then saves what it
// read: a save that fails must leave no target, one that succeeds must leave the target equal
// to its temporary file, and the saved file, loaded and saved again, gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/CommentText.h"
#include "model/KvoNameTables.h"
#include "model/nastawy.h"
#include "device/MdbComp.h"
#include "platform/Stream.h"
#include "startup/StartUp.h"
#include "tests/model/HeadlessKvoView.h"
#include "tests/support/SilentDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

// The window with nobody at it; the comment goes into its memo as the window's does.
class FuzzView : public HeadlessKvoView {
public:
    FuzzView()
    {
        grid[0] = {"Nastawa", "Wartość", "Jednostka"};
        controls["memoComment"];
    }
    void ShowComment() override { (*this)["memoComment"].text = CommentMemoText(model->Comment); }
    IDialogService& Dialogs() override { return dialogs_; }

    const TKvo* model = nullptr;

private:
    SilentDialogs dialogs_;
};

// The file an input stands for. An input that begins with 0xFF and a 16-bit count repeats the
// rest that many times (up to 2 MB), so that lines far longer than the fuzzer grows its inputs
// are tried too.
std::string FileBytes(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size < 4 || data[0] != 0xFF)
        return bytes;
    const std::size_t count = data[1] | (data[2] << 8);
    const std::string piece = bytes.substr(3);
    std::string file;
    for (std::size_t i = 0; i < count && file.size() < (2u << 20); ++i)
        file += piece;
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = (StartUp(), true);
    (void)started;
    // Saves sync their files: memory-backed /dev/shm keeps that cheap where it exists.
    static const TempDir dir(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    const fs::path source = dir / "KVO123.txt";
    // The same serial number, so that the saved file loads as the same controller's.
    static const bool made = fs::create_directories(dir / "saved") || true;
    (void)made;
    const fs::path target = dir / "saved" / "KVO123.txt";
    const fs::path temp = dir / "saved" / "KVO123.~txt";

    {
        platform::FileStream file;
        if (!file.Open(source.string(), platform::FileMode::Create) || !file.Write(FileBytes(data, size)))
            std::abort();
    }
    fs::remove(target);
    fs::remove(temp);

    KvoNames().Reset();
    FuzzView view;
    TKvo kvo(view, std::make_unique<TKvoLink>(std::make_unique<TMdb>(), ""));
    view.model = &kvo;
    std::string err;
    if (!kvo.LoadFromFile(source.string(), err))
        return 0;

    const bool saved = kvo.SaveToFile(target.string(), err);
    if (saved ? FileBytes(target) != FileBytes(temp) : fs::exists(target)) {
        std::fprintf(stderr, "save %s but the target %s\n", saved ? "succeeded" : "failed",
                     saved ? "differs from the temporary file" : "was written");
        std::abort();
    }
    if (!saved)
        return 0;

    const std::string first = FileBytes(target);
    KvoNames().Reset();
    FuzzView again;
    TKvo reread(again, std::make_unique<TKvoLink>(std::make_unique<TMdb>(), ""));
    again.model = &reread;
    if (!reread.LoadFromFile(target.string(), err) || !reread.SaveToFile(target.string(), err) ||
        FileBytes(target) != first) {
        std::fprintf(stderr, "the saved file does not read back as written: %s\n", err.c_str());
        std::abort();
    }
    return 0;
}
