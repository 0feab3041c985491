// Feeds bytes to the settings file reader on a model without a window, then saves what it
// read: a save that fails must leave no target, one that succeeds must leave the target equal
// to its temporary file, and the saved file, loaded and saved again, gives the same bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/CommentText.h"
#include "model/ControlNames.h"
#include "model/KvoNameTables.h"
#include "model/SettingsFileLines.h"
#include "model/nastawy.h"
#include "platform/Stream.h"
#include "startup/StartUp.h"
#include "tests/model/HeadlessKvoView.h"
#include "tests/support/SilentDialogs.h"
#include "tests/support/TempDir.h"
#include "UnopenedLink.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

// The places of the controls' names in ctl::AllControlNames, hashed into open slots: a lookup
// hashes the name once and compares it with the few names of its run of slots.
class NameIndex {
public:
    static constexpr std::size_t kNone = SIZE_MAX;

    NameIndex()
    {
        places_.fill(kNone);
        const auto& names = ctl::AllControlNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::size_t at = Slot(names[i]);
            while (places_[at] != kNone)
                at = (at + 1) % kSlots;
            names_[at] = names[i];
            places_[at] = i;
        }
    }
    std::size_t Find(std::string_view name) const
    {
        for (std::size_t at = Slot(name); places_[at] != kNone; at = (at + 1) % kSlots)
            if (names_[at] == name)
                return places_[at];
        return kNone;
    }

private:
    static constexpr std::size_t kSlots = 4096;  // several times the number of names

    static std::size_t Slot(std::string_view name)
    {
        std::uint32_t hash = 2166136261u;  // FNV-1a
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash % kSlots;
    }

    std::array<std::string_view, kSlots> names_;
    std::array<std::size_t, kSlots> places_;
};

// The window with nobody at it; the comment goes into its memo as the window's does. Its own
// controls are kept in a table by their place in one index made for all inputs, so that the
// many controls a load touches are found without building a key; any other name goes to the
// headless window, which records it.
class FuzzView : public HeadlessKvoView {
public:
    FuzzView() : own_(ctl::AllControlNames().size()) { grid[0] = {"Nastawa", "Wartość", "Jednostka"}; }

    bool HasControl(std::string_view name) const override
    {
        return Own(name) || HeadlessKvoView::HasControl(name);
    }
    std::string ControlText(std::string_view name) const override
    {
        const Control* c = Own(name);
        return c ? c->text : HeadlessKvoView::ControlText(name);
    }
    void SetControlText(std::string_view name, const std::string& text) override
    {
        if (Control* c = Own(name))
            c->text = text;
        else
            HeadlessKvoView::SetControlText(name, text);
    }
    bool ControlVisible(std::string_view name) const override
    {
        const Control* c = Own(name);
        return c ? c->visible : HeadlessKvoView::ControlVisible(name);
    }
    void SetControlVisible(std::string_view name, bool visible) override
    {
        if (Control* c = Own(name))
            c->visible = visible;
        else
            HeadlessKvoView::SetControlVisible(name, visible);
    }
    bool ControlChecked(std::string_view name) const override
    {
        const Control* c = Own(name);
        return c ? c->checked : HeadlessKvoView::ControlChecked(name);
    }
    void SetControlChecked(std::string_view name, bool checked) override
    {
        if (Control* c = Own(name))
            c->checked = checked;
        else
            HeadlessKvoView::SetControlChecked(name, checked);
    }
    bool ControlEnabled(std::string_view name) const override
    {
        const Control* c = Own(name);
        return c ? c->enabled : HeadlessKvoView::ControlEnabled(name);
    }
    void SetControlEnabled(std::string_view name, bool enabled) override
    {
        if (Control* c = Own(name))
            c->enabled = enabled;
        else
            HeadlessKvoView::SetControlEnabled(name, enabled);
    }
    void SetControlColor(std::string_view name, std::uint32_t color) override
    {
        if (Control* c = Own(name))
            c->color = color;
        else
            HeadlessKvoView::SetControlColor(name, color);
    }

    void ShowComment() override
    {
        SetControlText(ctl::memoComment, CommentMemoText(model->Comment));
    }
    IDialogService& Dialogs() override { return dialogs_; }

    const TKvo* model = nullptr;

private:
    const Control* Own(std::string_view name) const
    {
        const std::size_t at = Index().Find(name);
        return at == NameIndex::kNone ? nullptr : &own_[at];
    }
    Control* Own(std::string_view name)
    {
        return const_cast<Control*>(std::as_const(*this).Own(name));
    }
    static const NameIndex& Index()
    {
        static const NameIndex index;
        return index;
    }

    std::vector<Control> own_;
    SilentDialogs dialogs_;
};

// The longest file a plain input stands for: twice a full settings file. A run takes time in
// proportion to its file, so this bounds every run.
constexpr std::size_t kMaxFile = 16u << 10;
// The longest file a repeating input stands for: past each bound of the reader (on the file, its
// lines and a line), so that its refusals there, and the writer's checks of the same bounds,
// are tried too.
constexpr std::size_t kMaxRepeatedFile = MaxSettingsFile + (64u << 10);

std::size_t Count16(const std::uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

// The file an input stands for. An input that begins with 0xFF and three 16-bit numbers (a
// count, and the lengths of a head and a piece) stands for the head, the piece repeated that
// many times and the rest of the input, cut at kMaxRepeatedFile; any other input for itself,
// cut at kMaxFile.
std::string InputFile(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kHeader = 7;
    if (size < kHeader || data[0] != 0xFF)
        return std::string(bytes.substr(0, kMaxFile));
    const std::size_t count = Count16(data + 1);
    bytes.remove_prefix(kHeader);
    const std::string_view head = bytes.substr(0, Count16(data + 3));
    bytes.remove_prefix(head.size());
    const std::string_view piece = bytes.substr(0, Count16(data + 5));
    bytes.remove_prefix(piece.size());
    std::string file(head);
    for (std::size_t i = 0; i < count && file.size() < kMaxRepeatedFile; ++i)
        file += piece;
    file += bytes;
    return file.substr(0, kMaxRepeatedFile);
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
        if (!file.Open(source.string(), platform::FileMode::Create) || !file.Write(InputFile(data, size)))
            std::abort();
    }
    fs::remove(target);
    fs::remove(temp);

    KvoNames().Reset();
    FuzzView view;
    TKvo kvo(view, UnopenedLink());
    view.model = &kvo;
    std::string err;
    if (!kvo.LoadFromFile(source.string(), err)) {
        // A refused file leaves the model as it was: nothing loaded that a save would write over it.
        if (kvo.IsLoaded() || !kvo.FileName().empty())
            std::abort();
        return 0;
    }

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
    TKvo reread(again, UnopenedLink());
    again.model = &reread;
    if (!reread.LoadFromFile(target.string(), err) || !reread.SaveToFile(target.string(), err) ||
        FileBytes(target) != first) {
        std::fprintf(stderr, "the saved file does not read back as written: %s\n", err.c_str());
        std::abort();
    }
    return 0;
}
