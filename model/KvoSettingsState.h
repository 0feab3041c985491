#pragma once
// The settings file and the register image of the settings.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/KvoFeatures.h"

// Sections of a settings file, the order of SectionsInFile and SectionsRead.
enum TKvoSection { secNastawy = 0, secZezwolenia, secZdarzenia, secPorty, secTest, secCount };
using TSectionFlags = std::array<bool, secCount>;

// Holding registers 801 to 920: element i is register 801 + i.
inline constexpr int SettingsFirstRegister = 801;
inline constexpr int SettingsRegisterCount = 120;
using TSettingsImage = std::array<std::uint16_t, SettingsRegisterCount>;

// How the last write of settings or of port 2 ended, as far as the controller showed it.
enum class TSettingsWriteOutcome {
    Stored,        // confirmed, and read back where the version can read it
    NotStored,     // refused, or stopped before the commit, or read back with nothing written
    PartlyStored,  // read back with some settings as written and some not
    Unknown,       // an answer or the read-back was lost after the request went out
};

struct TKvoSettingsState {
    std::vector<std::string> Lines;  // lines of the settings file being read
    std::uint8_t Version = 0;        // device version 0 to 4, from the file's sections
    bool Modified = false;
    bool Loaded = false;
    bool CommentEditing = false;
    TSectionFlags SectionsInFile{};
    TSectionFlags SectionsRead{};
    std::vector<std::string> Comment;
    std::function<void()> OnChange;  // fired when Modified changes
    std::int32_t LineIdx = 0;        // the line cursor over Lines
    TSettingsImage SettingsImage{};  // the settings as read, shown, saved and written
    // Writing the settings: the controller's registers 801-920 as read just before a write, and
    // whether every register of the file's sections is written, not only the changed ones.
    TSettingsImage DeviceImage{};
    bool WriteAll = false;
    TSettingsWriteOutcome WriteOutcome = TSettingsWriteOutcome::Stored;
    std::array<bool, feature::Count> Features{};
};
