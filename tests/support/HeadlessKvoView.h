/*
 * Stands in for the main window behind IKvoView so the model can run without a screen: controls,
 * grid cells, status panels, caption and log are plain members that a test sets and checks. Every
 * read or write of a control goes through Known, which accepts a name found in controls or in the
 * fixed WindowNames set and otherwise adds it to unknown. Writes to a name that is not accepted
 * land in scratch_ and never create an entry in controls. Most other view calls only store their
 * argument or bump a counter, and Mdb() aborts the process.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/KvoView.h"

// The main window as the model sees it, held in plain values; the dialog service is left to
// the user of it. Reading or writing a name the window does not have is recorded, so a
// misspelt control shows.
class HeadlessKvoView : public IKvoView {
public:
    // One control's state; a known name that has not been written yet is read with these defaults.
    struct Control {
        std::string text;
        bool visible = true;
        bool checked = false;
        bool enabled = true;
    };

    // Only asks, so unlike the other control calls a name missing here is not added to unknown.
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

    // Cells are held row first, so this is grid.at(row).at(col); at throws std::out_of_range
    // outside 21 rows by 3 columns.
    std::string GridCell(int col, int row) const override { return grid.at(row).at(col); }
    void SetGridCell(int col, int row, const std::string& text) override { grid.at(row).at(col) = text; }
    // Matches the 21 rows of grid.
    int GridRowCount() const override { return 21; }

    void SetCaption(const std::string& text) override { caption = text; }
    // Panels 0 to 3 only; at throws std::out_of_range for any other.
    void SetStatusText(int panel, const std::string& text) override { status.at(panel) = text; }
    void Log(const std::string& text) override { log.push_back(text); }
    // Shares log with Log, so both kinds of line appear in one list in call order.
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
    // A model path that asks for the master ends the test process here, with a message on standard
    // error.
    TMdb& Mdb() override
    {
        std::fputs("the model reached the Modbus master\n", stderr);
        std::abort();
    }
    std::uint8_t DeviceAddress() const override { return 1; }

    // Goes through At, so a case that sets a name the window lacks writes scratch_ and leaves that
    // name in unknown.
    Control& operator[](const std::string& name) { return At(name); }

    // The controls touched so far, and those a case adds; the window's own names come in on
    // first use, so a window costs little to make (the fuzz harness makes one for every input).
    std::unordered_map<std::string, Control> controls;
    // Mutable because the const getters record through Known; std::set keeps the names sorted and
    // without duplicates.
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

private:
    static const std::unordered_set<std::string>& WindowNames()
    {
        // Built once, on the first call from any instance, and shared afterwards, so making a
        // window does not rebuild it; the loops add CheckBox801 to CheckBox910 and the numbered
        // names from 1 to 160 and from 1 to 10.
        static const std::unordered_set<std::string> names = [] {
            std::unordered_set<std::string> all;
            for (int i = 801; i <= 910; ++i)
                all.insert("CheckBox" + std::to_string(i));
            for (int i = 1; i <= 160; ++i) {
                all.insert("CheckBox" + std::to_string(i));
                all.insert("zdLabel" + std::to_string(i));
                all.insert("chbBiezace" + std::to_string(i));
            }
            for (int i = 1; i <= 10; ++i) {
                all.insert("btnPPZ" + std::to_string(i));
                all.insert("btnWimpZal" + std::to_string(i));
                all.insert("btnWimpWyl" + std::to_string(i));
            }
            for (const char* name :
                 {"btnApImpStart", "btnApImpStop", "Port1_bps", "Port1_par", "Port1_adr", "Port2_bps",
                  "Port2_par", "Port2_adr", "edVer", "EditNrFabr", "EditRokProd", "port2_zapis_z_nastawami",
                  "miOdczytRejestruZKvo", "tsKVO", "tsCzasy", "tsPrgDzialania", "TsPorty", "tsZdarzenia",
                  "TabSheet5", "tsMonitor", "tsBiezace", "tsSterowanie", "tsHasla", "tsABOUT", "tsTEST",
                  "CheckBox_1", "miOpenRzFile"})
                all.insert(name);
            return all;
        }();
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
        // controls[key] makes a default entry on the first write, which is how a window name comes
        // into controls.
        return Known(key) ? controls[key] : scratch_;
    }
    const Control& Get(std::string_view name) const
    {
        // Known names that were never written are read from this one default, so reading does not
        // grow controls.
        static const Control untouched;
        const std::string key(name);
        // A name that is not accepted reads from scratch_, the same object its writes go to.
        if (!Known(key))
            return scratch_;
        const auto it = controls.find(key);
        return it == controls.end() ? untouched : it->second;
    }
    // The one target for all reads and writes of names that are not accepted.
    Control scratch_;
};
