#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IKvoView;
namespace platform { class Stream; }

// Port 2 values as the controller holds them: bit-rate code, parity code, device address.
struct TComPortConf {
    std::string Name;
    std::uint8_t BaudCode = 0;
    std::uint8_t ParityCode = 0;
    std::uint8_t Address = 0;
};

// Sections of a settings file, the order of SectionsInFile and SectionsRead.
enum TKvoSection { secNastawy = 0, secZezwolenia, secZdarzenia, secPorty, secTest, secCount };

using TSectionFlags = std::array<bool, secCount>;
using TEventRecord = std::array<std::uint16_t, 17>;

// Holding registers 801 to 920: element i is register 801 + i.
inline constexpr int SettingsFirstRegister = 801;
inline constexpr int SettingsRegisterCount = 120;
using TSettingsImage = std::array<std::uint16_t, SettingsRegisterCount>;

// The device version that the sections of a settings file give.
std::uint8_t VersionFromSections(const TSectionFlags& sections);

// The model of one KVO controller and of its settings file. It reaches the main window only
// through IKvoView.
class TKvo {
public:
    static constexpr int EventCount = 40;
    static constexpr int FeatureCount = 12;

    explicit TKvo(IKvoView& view);
    virtual ~TKvo() = default;
    TKvo(const TKvo&) = delete;
    TKvo& operator=(const TKvo&) = delete;

    std::int32_t SerialNumber = 0;
    bool Connected = false;
    std::vector<std::string> Lines;
    std::string FileName;
    std::uint8_t Version = 0;
    bool Modified = false;
    TComPortConf Port2Conf;
    bool Loaded = false;
    bool EventsHeld = false;
    std::int32_t EventsSerialNumber = 0;
    bool CommentEditing = false;
    TSectionFlags SectionsInFile{};
    TSectionFlags SectionsRead{};
    std::vector<std::string> Comment;
    std::function<void()> OnChange;
    std::int32_t LineIdx = 0;
    std::uint8_t UserLevel = 0;
    std::uint16_t AdminPassword = 0;
    std::uint16_t OperatorPassword = 0;
    bool PasswordsRead = false;
    std::array<TEventRecord, EventCount> Events{};
    std::array<std::uint16_t, 10> CurrentState{};
    bool CurrentStateValid = false;
    TSettingsImage SettingsImage{};
    TSettingsImage DeviceImage{};
    std::uint16_t StateWord1 = 0;
    std::uint16_t StateWord2 = 0;
    bool StateWordsValid = false;
    bool WriteAll = false;
    std::uint8_t Port2Address = 0;
    std::uint16_t Port2BaudCode = 0;
    std::uint16_t Port2ParityCode = 0;
    std::array<bool, FeatureCount> Features{};

    // Accessors.
    std::uint16_t GetStateWord1() const { return StateWord1; }
    std::uint16_t GetStateWord2() const { return StateWord2; }
    std::uint16_t GetAdminPassword() const { return AdminPassword; }
    std::uint16_t GetOperatorPassword() const { return OperatorPassword; }
    std::uint8_t GetUserLevel() const { return UserLevel; }
    void SetUserLevel(std::uint8_t level) { UserLevel = level; }
    bool IsLoaded() const { return Loaded; }
    bool HasEvents() const { return EventsHeld; }
    void SetHasEvents(bool value) { EventsHeld = value; }
    void SetLoaded(bool value);
    void SetModified(bool value);
    void SetVersion(std::uint8_t value, bool force);
    void SetCommentEditing(bool value);
    void UpdateFeatures();
    void ClearSettingsImage() { SettingsImage.fill(0); }
    void ClearSectionsRead() { SectionsRead.fill(false); }
    // Register 801 to 920 of the settings image.
    std::uint16_t SettingsRegister(int reg) const { return SettingsImage[reg - SettingsFirstRegister]; }

    // Section flags and the line cursor over Lines.
    std::uint8_t ScanSections();
    void ResetLine() { LineIdx = 0; }
    bool EndOfLines() const { return LineIdx >= static_cast<std::int32_t>(Lines.size()); }
    bool ReadLine(std::string& line);
    bool ReadCodeLine(std::int32_t& code, std::string& rest);
    bool FindSection(const std::string& name);

    // The controller.
    bool ReadPasswords();
    bool OpenPort(std::string& err);
    bool Connect(std::string& err, std::int32_t& serial, bool load);
    bool ReadDeviceSerialNumber(std::string& err, std::int32_t& serial, bool load);
    void AcceptDeviceSerialNumber(std::int32_t serial);
    bool LoadSettingsForSerial(std::int32_t serial, std::string& err);
    void SetConnected(bool value);
    bool ReadSettingsFromDevice(std::string& err);
    // Drops the link: the master closed and the model disconnected.
    void CloseConnection();

    // The settings file reader.
    bool LoadFromFile(const std::string& fileName, std::string& err);
    void Clear();
    bool LoadKomentarzSection();
    bool ReadSectionLines(const std::string& name, std::vector<std::string>& dest);
    bool LoadPortySection();
    bool LoadNastawySection();
    bool LoadZezwoleniaSection();
    bool LoadZdarzeniaSection();
    void ShowStateBitNames();
    void SetupControlButtons();
    void HidePasswordsTab();
    void ShowTestTab();
    void HideProgramCheckBoxes();

    // Shows the operating times and permission bits of the settings image.
    void ShowTimes();
    void ShowProgramBits();

    // The settings file writer and the collectors of the tabs.
    bool SaveToFile(const std::string& fileName, std::string& err);
    bool WriteSettingsSection(platform::Stream& out);
    bool WritePermissionsSection(platform::Stream& out);
    bool WritePermissionLine(const std::string& checkBox, platform::Stream& out, int number);
    bool WriteEventsSection(platform::Stream& out);
    bool WritePortsSection(platform::Stream& out);
    bool CollectFromForm(std::string& err);
    bool TimesFromGrid(std::string& err);
    bool PermissionsFromCheckBoxes(std::string& err);
    bool GetPort2Settings(std::string& err);

protected:
    virtual void VersionChanged(std::uint8_t oldVersion, std::uint8_t newVersion);
    // The temporary file of a save, created or emptied; null with the reason in err.
    virtual std::unique_ptr<platform::Stream> CreateSaveFile(const std::string& path, std::string& err);

private:
    void InitLogin();
    bool FindExactHeader(const std::string& header);
    void SetupControlButton(std::int32_t code, const std::string& line);
    void ShowPort2SaveOption();

    IKvoView& View;
};

// Ways of a settings-file line: the caption and check mark that a permission line gives.
void ParseFlagLine(const std::string& line, bool& checked, std::string& caption, bool& hasCaption);
// Applies a permission line to the check box of that name; False when it failed.
bool ApplyFlagLine(IKvoView& view, const std::string& checkBox, const std::string& line);
// Shows Text cut to 20 characters as the control's caption, the control only when it is not empty.
bool SetCaptionShown(IKvoView& view, const std::string& control, const std::string& text);
// Shows the control only when Text cut to 20 characters is not empty.
bool SetShownIfText(IKvoView& view, const std::string& control, const std::string& text);
// The label of a control button: the kind words shortened, joined to Caption when new.
std::string NormalizeControlKind(std::string label);
std::string AppendControlLabel(const std::string& caption, const std::string& label);

// The unit's start-up: its version line.
void InitNastawyUnit();
