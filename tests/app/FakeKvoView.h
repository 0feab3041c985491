#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/KvoView.h"
#include "tests/app/ScriptedDialogs.h"

// The main window as the model sees it, held in maps. Writes to a name the window does not
// have are recorded, so a misspelt control fails the test.
class FakeKvoView : public IKvoView {
public:
    struct Control {
        std::string text;
        bool visible = true;
        bool checked = false;
        bool enabled = true;
    };

    FakeKvoView()
    {
        auto add = [this](const std::string& name) { controls[name]; };
        for (int i = 801; i <= 910; ++i)
            add("CheckBox" + std::to_string(i));
        for (int i = 1; i <= 160; ++i) {
            add("CheckBox" + std::to_string(i));
            add("zdLabel" + std::to_string(i));
            add("chbBiezace" + std::to_string(i));
        }
        for (int i = 1; i <= 10; ++i) {
            add("btnPPZ" + std::to_string(i));
            add("btnWimpZal" + std::to_string(i));
            add("btnWimpWyl" + std::to_string(i));
        }
        for (const char* name :
             {"btnApImpStart", "btnApImpStop", "Port1_bps", "Port1_par", "Port1_adr", "Port2_bps",
              "Port2_par", "Port2_adr", "edVer", "EditNrFabr", "EditRokProd", "port2_zapis_z_nastawami",
              "miOdczytRejestruZKvo", "tsKVO", "tsCzasy", "tsPrgDzialania", "TsPorty", "tsZdarzenia",
              "TabSheet5", "tsMonitor", "tsBiezace", "tsSterowanie", "tsHasla", "tsABOUT", "tsTEST",
              "CheckBox_1", "miOpenRzFile"})
            add(name);
    }

    bool HasControl(std::string_view name) const override { return controls.count(std::string(name)) > 0; }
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
    void ClearEventList() override { ++clearEventList; }
    void ShowConnectionState() override {}
    void SetPollTimer(bool enabled) override { pollTimer = enabled; }
    void UpdateViewForDeviceType() override { ++viewUpdates; }
    void SetOpenDialogFileName(const std::string&) override {}
    void SetSaveDialogFileName(const std::string& name) override { saveDialogFileName = name; }
    bool ApplyPcPortSettings(std::string&) override { return true; }
    bool FindSettingsFile(int, std::string&, std::string&) override { return false; }
    IDialogService& Dialogs() override { return dialogs; }
    TMdb& Mdb() override
    {
        ADD_FAILURE() << "the model reached the Modbus master";
        std::abort();
    }
    std::uint8_t DeviceAddress() const override { return 1; }

    Control& operator[](const std::string& name) { return At(name); }

    std::map<std::string, Control> controls;
    mutable std::set<std::string> unknown;
    std::array<std::array<std::string, 3>, 21> grid{};
    std::array<std::string, 4> status{};
    std::string caption;
    std::string saveDialogFileName;
    std::vector<std::string> log;
    int showComment = 0;
    int clearEventList = 0;
    int viewUpdates = 0;
    bool pollTimer = false;
    ScriptedDialogs dialogs;

private:
    Control& At(std::string_view name)
    {
        auto it = controls.find(std::string(name));
        if (it == controls.end()) {
            unknown.insert(std::string(name));
            return scratch_;
        }
        return it->second;
    }
    const Control& Get(std::string_view name) const
    {
        auto it = controls.find(std::string(name));
        if (it == controls.end()) {
            unknown.insert(std::string(name));
            return scratch_;
        }
        return it->second;
    }
    Control scratch_;
};
