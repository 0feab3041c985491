#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class IDialogService;

// Writing the settings: one row of the list of changes.
struct TDiffObj {
    std::string Name;         // the setting, as the window names it
    std::string DeviceValue;  // the controller's current value
    std::string NewValue;     // the value from the PC
    bool operator==(const TDiffObj&) const = default;
};

// State and commands: the system colours SetControlColor takes beside 0x00BBGGRR values.
inline constexpr std::uint32_t clBtnFace = 0xFF00000F;
inline constexpr std::uint32_t clGrayText = 0xFF000011;

// One step of a repeated command: not sent (its button is disabled; the step says why), echoed
// by the controller, or sent without an echo.
enum class TRepeatStep : std::uint8_t { Skipped, Confirmed, Unconfirmed };

// What the device model needs of the main window: its controls, reached by the names of
// model/ControlNames.h (a tab page's visibility is its visibility in the page control; a name the
// window does not have reads as empty and ignores writes), notices of what changed, and the
// dialogs.
class IKvoView {
public:
    virtual ~IKvoView() = default;

    virtual bool HasControl(std::string_view name) const = 0;
    virtual std::string ControlText(std::string_view name) const = 0;
    virtual void SetControlText(std::string_view name, const std::string& text) = 0;
    virtual bool ControlVisible(std::string_view name) const = 0;
    virtual void SetControlVisible(std::string_view name, bool visible) = 0;
    virtual bool ControlChecked(std::string_view name) const = 0;
    virtual void SetControlChecked(std::string_view name, bool checked) = 0;
    virtual bool ControlEnabled(std::string_view name) const = 0;
    virtual void SetControlEnabled(std::string_view name, bool enabled) = 0;

    // The operating-times grid sgCzasy: 3 columns, rows 0 (header) to 20.
    virtual std::string GridCell(int col, int row) const = 0;
    virtual void SetGridCell(int col, int row, const std::string& text) = 0;
    virtual int GridRowCount() const = 0;

    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    virtual void Log(const std::string& text) = 0;
    // The message window's escape-aware text input.
    virtual void AddText(const std::string& text) = 0;

    virtual void ShowComment() = 0;
    virtual void UpdateCommentPanel() = 0;
    virtual void UpdateLoginControls() = 0;
    virtual void ClearEventList() = 0;
    // Event register: the report list's lines, and the focus for a control shown on screen.
    virtual void SetEventList(const std::vector<std::string>& lines) = 0;
    virtual void FocusControl(std::string_view name) = 0;
    virtual void ShowConnectionState() = 0;
    virtual void SetPollTimer(bool enabled) = 0;
    virtual void UpdateViewForDeviceType() = 0;
    virtual void SetOpenDialogFileName(const std::string& fileName) = 0;
    // The file name that the save dialog proposes next.
    virtual void SetSaveDialogFileName(const std::string&) {}
    // Lets the user choose one of several settings files, Current preselected; False when the
    // choice was cancelled.
    virtual bool ChooseSettingsFile(const std::vector<std::string>& files,
                                    const std::string& current, std::string& chosen) = 0;

    virtual IDialogService& Dialogs() = 0;

    // Writing the settings: shows the list of changes (the row "Brak zmian" when it is empty)
    // and keeps it until the next list; True when the user chose "Zapisz".
    virtual bool ShowChanges(const std::vector<TDiffObj>& rows) = 0;

    // State and commands.
    // The background of a check box.
    virtual void SetControlColor(std::string_view name, std::uint32_t color) = 0;
    // Shows the repeated command's window with Text and runs Send at once, then every 2.5 s;
    // Send says what became of the step, and Why of a step not sent (the window counts the
    // confirmed and the unconfirmed ones, and says why it waits). It stops when the user stops
    // it, when Alive turns false, and when another repetition starts.
    virtual void StartRepetition(const std::string& text, std::function<bool()> alive,
                                 std::function<TRepeatStep(std::string& why)> send) = 0;
};
