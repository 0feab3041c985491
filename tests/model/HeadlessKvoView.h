#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/ControlNames.h"
#include "model/KvoView.h"

// The main window as the model sees it, held in plain values; the dialog service is left to
// the user of it. It knows the names of app/ControlNames.h. Reading or writing a name the window does not have is recorded, so a
// misspelt control shows.
class HeadlessKvoView : public IKvoView {
public:
    struct Control {
        std::string text;
        bool visible = true;
        bool checked = false;
        bool enabled = true;
        std::uint32_t color = 0;  // state and commands: SetControlColor
    };

    bool HasControl(std::string_view name) const override
    {
        const std::string key(name);
        return controls.count(key) > 0 || WindowNames().count(key) > 0;
    }
    std::string ControlText(std::string_view name) const override { return Get(name).text; }
    void SetControlText(std::string_view name, const std::string& text) override { At(name).text = text; }
    bool ControlVisible(std::string_view name) const override { return Get(name).visible; }
    void SetControlVisible(std::string_view name, bool v) override { At(name).visible = v; }
    bool ControlChecked(std::string_view name) const override { return Get(name).checked; }
    void SetControlChecked(std::string_view name, bool v) override { At(name).checked = v; }
    bool ControlEnabled(std::string_view name) const override { return Get(name).enabled; }
    void SetControlEnabled(std::string_view name, bool v) override { At(name).enabled = v; }

    std::string GridCell(int col, int row) const override { return grid.at(row).at(col); }
    void SetGridCell(int col, int row, const std::string& text) override { grid.at(row).at(col) = text; }
    int GridRowCount() const override { return 21; }

    void SetCaption(const std::string& text) override { caption = text; }
    void SetStatusText(int panel, const std::string& text) override { status.at(panel) = text; }
    void Log(const std::string& text) override { log.push_back(text); }
    void AddText(const std::string& text) override { log.push_back(text); }
    void ShowComment() override { ++showComment; }
    void UpdateCommentPanel() override {}
    void UpdateLoginControls() override {}
    void ClearEventList() override
    {
        ++clearEventList;
        eventList.clear();
    }
    // Event register: the report list and the last control given the focus.
    void SetEventList(const std::vector<std::string>& lines) override { eventList = lines; }
    void FocusControl(std::string_view name) override { focused = name; }
    void ShowConnectionState() override {}
    void SetPollTimer(bool enabled) override { pollTimer = enabled; }
    void UpdateViewForDeviceType() override { ++viewUpdates; }
    void SetOpenDialogFileName(const std::string&) override {}
    void SetSaveDialogFileName(const std::string& name) override { saveDialogFileName = name; }
    // Takes the file a case named in chooseFile, or cancels when it is empty.
    bool ChooseSettingsFile(const std::vector<std::string>& files, const std::string&,
                            std::string& chosen) override
    {
        offeredFiles = files;
        chosen = chooseFile;
        return !chooseFile.empty();
    }

    // State and commands: the colour of a control, and the repetition last started (a case runs
    // its steps itself).
    void SetControlColor(std::string_view name, std::uint32_t color) override { At(name).color = color; }
    void StartRepetition(const std::string& text, std::function<bool()> alive,
                         std::function<TRepeatStep(std::string& why)> send) override
    {
        repetition = {text, std::move(alive), std::move(send)};
        ++repetitions;
    }
    struct Repetition {
        std::string text;
        std::function<bool()> alive;
        std::function<TRepeatStep(std::string& why)> send;
    };
    Repetition repetition;
    int repetitions = 0;

    // Writing the settings: the list of changes last shown, and the answer "Zapisz" or not.
    bool ShowChanges(const std::vector<TDiffObj>& rows) override
    {
        changes = rows;
        ++changesShown;
        return saveChanges;
    }
    std::vector<TDiffObj> changes;
    int changesShown = 0;
    bool saveChanges = true;

    Control& operator[](const std::string& name) { return At(name); }
    // The message window holds this line.
    bool Logged(const std::string& line) const
    {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    // The controls touched so far, and those a case adds; the window's own names come in on
    // first use, so a window costs little to make (the fuzz harness makes one for every input).
    std::unordered_map<std::string, Control> controls;
    mutable std::set<std::string> unknown;
    std::array<std::array<std::string, 3>, 21> grid{};
    std::array<std::string, 4> status{};
    std::string caption;
    std::string saveDialogFileName;
    std::string chooseFile;
    std::vector<std::string> offeredFiles;
    std::vector<std::string> log;
    std::vector<std::string> eventList;
    std::string focused;
    int showComment = 0;
    int clearEventList = 0;
    int viewUpdates = 0;
    bool pollTimer = false;

private:
    static const std::unordered_set<std::string>& WindowNames()
    {
        static const std::unordered_set<std::string> names(ctl::AllControlNames().begin(),
                                                           ctl::AllControlNames().end());
        return names;
    }
    // A name the window does not have is recorded.
    bool Known(const std::string& key) const
    {
        if (controls.count(key) > 0 || WindowNames().count(key) > 0)
            return true;
        unknown.insert(key);
        return false;
    }
    Control& At(std::string_view name)
    {
        const std::string key(name);
        return Known(key) ? controls[key] : scratch_;
    }
    const Control& Get(std::string_view name) const
    {
        static const Control untouched;
        const std::string key(name);
        if (!Known(key))
            return scratch_;
        const auto it = controls.find(key);
        return it == controls.end() ? untouched : it->second;
    }
    Control scratch_;
};
