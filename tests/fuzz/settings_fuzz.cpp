// Feeds bytes to the settings file reader on a model without a window, then saves what it
// read: a save that fails must leave no target, one that succeeds must leave the target equal
// to its temporary file.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <string>

#include "app/DialogService.h"
#include "app/KvoNameTables.h"
#include "app/KvoView.h"
#include "app/nastawy.h"
#include "platform/Stream.h"
#include "startup/StartUp.h"

namespace fs = std::filesystem;

namespace {

class NoDialogs : public IDialogService {
public:
    TMsgResult MessageBox(const std::string&, const std::string&, TMsgButtons buttons) override
    {
        return buttons == TMsgButtons::YesNo ? TMsgResult::No : TMsgResult::Ok;
    }
    bool OpenFileDialog(const std::string&, std::string&) override { return false; }
    bool SaveFileDialog(const std::string&, std::string&) override { return false; }
    bool PrintDialog(int&) override { return false; }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    int ExecDialog(QDialog&) override { return 0; }
    void Beep() override {}
};

// The window's controls as plain values; every name exists.
class HeadlessView : public IKvoView {
public:
    struct Control {
        std::string text;
        bool visible = true;
        bool checked = false;
        bool enabled = true;
    };

    TKvo* kvo = nullptr;

    HeadlessView() { grid_[0] = {"Nastawa", "Wartość", "Jednostka"}; }

    bool HasControl(std::string_view) const override { return true; }
    std::string ControlText(std::string_view name) const override { return Get(name).text; }
    void SetControlText(std::string_view name, const std::string& text) override { At(name).text = text; }
    bool ControlVisible(std::string_view name) const override { return Get(name).visible; }
    void SetControlVisible(std::string_view name, bool v) override { At(name).visible = v; }
    bool ControlChecked(std::string_view name) const override { return Get(name).checked; }
    void SetControlChecked(std::string_view name, bool v) override { At(name).checked = v; }
    bool ControlEnabled(std::string_view name) const override { return Get(name).enabled; }
    void SetControlEnabled(std::string_view name, bool v) override { At(name).enabled = v; }
    std::string GridCell(int col, int row) const override { return grid_.at(row).at(col); }
    void SetGridCell(int col, int row, const std::string& text) override { grid_.at(row).at(col) = text; }
    int GridRowCount() const override { return 21; }
    void SetCaption(const std::string&) override {}
    void SetStatusText(int, const std::string&) override {}
    void Log(const std::string&) override {}
    void AddText(const std::string&) override {}
    void ShowComment() override
    {
        std::string memo;
        for (std::size_t i = 0; i < kvo->Comment.size(); ++i)
            memo += (i ? "\n" : "") + kvo->Comment[i];
        At("memoComment").text = memo;
    }
    void UpdateCommentPanel() override {}
    void UpdateLoginControls() override {}
    void ClearEventList() override {}
    void ShowConnectionState() override {}
    void SetPollTimer(bool) override {}
    void UpdateViewForDeviceType() override {}
    void SetOpenDialogFileName(const std::string&) override {}
    bool ApplyPcPortSettings(std::string&) override { return true; }
    bool FindSettingsFile(int, std::string&, std::string&) override { return false; }
    IDialogService& Dialogs() override { return dialogs_; }
    TMdb& Mdb() override
    {
        std::fputs("the model reached the Modbus master\n", stderr);
        std::abort();
    }
    std::uint8_t DeviceAddress() const override { return 1; }

private:
    Control& At(std::string_view name) { return controls_[std::string(name)]; }
    Control Get(std::string_view name) const
    {
        const auto it = controls_.find(std::string(name));
        return it == controls_.end() ? Control{} : it->second;
    }

    std::unordered_map<std::string, Control> controls_;
    std::array<std::array<std::string, 3>, 21> grid_{};
    NoDialogs dialogs_;
};

std::string ReadFile(const fs::path& path)
{
    std::string bytes;
    platform::ReadWholeFile(path.string(), bytes);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = (StartUp(), true);
    (void)started;
    // Never destroyed, so the clean-up at exit can still use it.
    static const fs::path& dir = *[] {
        // Saves sync their files: memory-backed /dev/shm keeps that cheap where it exists.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        auto* d = new fs::path(base / ("kvo_settings_fuzz_" + std::to_string(::getpid())));
        fs::create_directories(*d);
        return d;
    }();
    static const bool cleanup = (std::atexit([] { fs::remove_all(dir); }), true);
    (void)cleanup;
    const fs::path source = dir / "KVO123.txt";
    const fs::path target = dir / "KVO124.txt";
    const fs::path temp = dir / "KVO124.~txt";

    {
        platform::FileStream file;
        if (!file.Open(source.string(), platform::FileMode::Create) || !file.Write(data, size))
            std::abort();
    }
    fs::remove(target);
    fs::remove(temp);

    KvoNames().Reset();
    HeadlessView view;
    TKvo kvo(view);
    view.kvo = &kvo;
    std::string err;
    if (!kvo.LoadFromFile(source.string(), err))
        return 0;

    const bool saved = kvo.SaveToFile(target.string(), err);
    if (saved ? ReadFile(target) != ReadFile(temp) : fs::exists(target)) {
        std::fprintf(stderr, "save %s but the target %s\n", saved ? "succeeded" : "failed",
                     saved ? "differs from the temporary file" : "was written");
        std::abort();
    }
    return 0;
}
