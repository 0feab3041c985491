#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/KvoConnectionState.h"
#include "model/KvoEventsState.h"
#include "model/KvoLink.h"
#include "model/KvoLiveState.h"
#include "model/KvoLoginState.h"
#include "model/KvoPort2State.h"
#include "model/KvoSaveTarget.h"
#include "model/KvoSettingsState.h"
#include "model/KvoTestMode.h"
#include "model/SectionHeaders.h"

class IKvoView;
struct TDiffObj;  // writing the settings
struct TWriteProgress;
struct TStoredCheck;
namespace platform { class Stream; }
namespace platform { struct DateTimeParts; }  // current state and commands

// The device version that the sections of a settings file give.
std::uint8_t VersionFromSections(const TSectionFlags& sections);

// The model of one KVO controller and of its settings file: its state by feature in the bases,
// its methods in a Kvo<Feature>.cpp each. It reaches the controller through its own link and the
// main window only through IKvoView.
class TKvo : public TKvoConnectionState,
             public TKvoSettingsState,
             public TKvoPort2State,
             public TKvoEventsState,
             public TKvoLiveState,
             public TKvoLoginState {
public:
    TKvo(IKvoView& view, std::unique_ptr<TKvoLink> link);
    virtual ~TKvo() = default;
    TKvo(const TKvo&) = delete;
    TKvo& operator=(const TKvo&) = delete;

    TKvoLink& Link() { return *link_; }
    // The controller's test mode (KvoTestMode.cpp).
    TKvoTestMode& TestMode() { return testMode_; }
    const TKvoTestMode& TestMode() const { return testMode_; }

    // Accessors.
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

    // Section flags from the headers of Lines, and the line cursor over Lines.
    std::uint8_t ScanSections();
    void ResetLine() { LineIdx = 0; }
    bool EndOfLines() const { return LineIdx >= static_cast<std::int32_t>(Lines.size()); }
    bool ReadLine(std::string& line);
    bool ReadCodeLine(std::int32_t& code, std::string& rest);

    // The controller.
    bool ReadPasswords();
    // Copies the PC-port tab into the link.
    void ApplyPcPortSettings();
    bool OpenPort(std::string& err);
    bool Connect(std::string& err, std::int32_t& serial, bool load);
    bool ReadDeviceSerialNumber(std::string& err, std::int32_t& serial, bool load);
    void AcceptDeviceSerialNumber(std::int32_t serial);
    // "Rok produkcji": the year last read from the controller the loaded file belongs to.
    void ShowYearOfProduction();
    bool LoadSettingsForSerial(std::int32_t serial, std::string& err);
    // The settings file of a serial number in the program's folder, chosen by the user when
    // there are several; False with Err when there is none or the choice was cancelled.
    bool FindSettingsFile(std::int32_t serial, std::string& err, std::string& fileName);
    void SetConnected(bool value);
    bool ReadSettingsFromDevice(std::string& err);
    // Registers 801 to 920 in one read.
    bool ReadSettingsBlock(TSettingsImage& block);
    // Drops the link: the master closed and the model disconnected.
    void CloseConnection();

    // Current state and commands (KvoStateAndCommands.cpp).
    std::uint16_t GetStateWord1() const { return StateWord1; }
    std::uint16_t GetStateWord2() const { return StateWord2; }
    void ReadCurrentState();
    void ShowCurrentState();
    void RefreshControlPanel();
    void UpdateControlPanel();
    void UpdateAutomatPanel();
    void UpdatePpzPanel();
    void UpdateBreakerPanel();
    void UpdateGeneratorPanel();
    // Asks, then writes once or starts the repetition; Button names the command (empty: none).
    bool SendCommand(std::uint16_t reg, std::uint16_t value, const std::string& button, bool repeat);
    // Says that Command was not sent, and Why: in the log, and when Shown in a box, the outcome
    // of an earlier command cleared.
    void SayNotSent(const std::string& command, const std::string& why, bool shown = true);
    bool SendOdstaw();
    bool SendOdblokuj();
    bool SendDostaw();
    bool SendZablokuj();
    bool SendKasowanie();
    // The controller's clock (registers 1300 to 1302) as its date and time texts; False, both
    // empty, when it is not connected or the read failed.
    bool ReadClock(std::string& date, std::string& time);
    // Sets the controller's clock to Now; the signal "odst/odbl z systemu". Failures are shown.
    bool SendTimeToDevice(const platform::DateTimeParts& now);
    bool SendOdstOdblSignal();

    // Login and passwords (KvoLogin.cpp): the user chosen on the tab "Hasła" (0 none, 1
    // Administrator, 2 Operator), the two commands and whether a password may be changed.
    bool GetLoginInput(std::uint8_t& user, std::string& password, std::string& err);
    bool GetNewPasswordInput(std::uint8_t& user, std::string& password, std::string& err);
    bool LogIn();
    bool ChangePassword();
    std::uint8_t PasswordChangeUser() const;
    bool PasswordChangeAllowed(std::uint8_t user) const;

    // The save target, where it came from and the caption that shows it.
    TKvoSaveTarget& SaveTarget() { return saveTarget_; }
    const TKvoSaveTarget& SaveTarget() const { return saveTarget_; }
    const std::string& FileName() const { return saveTarget_.File(); }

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
    // With Backup, the file replaced is kept under that name (a failed save keeps both as they were).
    // False with Err empty: asked, the user chose not to save characters the file cannot hold as '?'.
    bool SaveToFile(const std::string& fileName, std::string& err, const std::string& backup = {});
    bool WriteSettingsSection(platform::Stream& out);
    bool WritePermissionsSection(platform::Stream& out);
    bool WritePermissionLine(const std::string& checkBox, platform::Stream& out, int number);
    bool WriteEventsSection(platform::Stream& out);
    bool WritePortsSection(platform::Stream& out);
    bool CollectFromForm(std::string& err);
    bool TimesFromGrid(std::string& err);
    bool PermissionsFromCheckBoxes(std::string& err);
    bool GetPort2Settings(std::string& err);

    // Writing the settings to the controller (KvoWriteToDevice.cpp): the road, the list of
    // changes it shows, and the port 2 write that the button "Zapisz parametry portu do KVO"
    // shares with it; Road, when given, gathers the port 2 settings written and leaves their
    // read-back to the road. Each sets WriteOutcome.
    bool WriteSettingsToDevice(std::string& err);
    bool ListChangesBeforeWrite(std::vector<TDiffObj>& rows, std::string& err);
    bool WritePort2Settings(std::string& err, TWriteProgress* road = nullptr);

    // Event register: the read, the shown event and browsing, the report (KvoEvents.cpp); the
    // event-register file (KvoEventsFile.cpp).
    bool ReadEventRegister();
    bool ShowEvent(int index, int direction);
    void ShowEventStateBit(int start, int step);
    void UnpackEventStateBits(int index);
    void ShowEventLabels(int index);
    void NextEventBit();
    void PrevEventBit();
    void BuildEventReport();
    // Shows the event and cause of a report line; False for a line that names no event.
    bool ShowEventFromList(const std::string& line);
    bool SaveEventsToFile(const std::string& fileName, std::string& err);
    bool LoadEventsFromFile(const std::string& fileName, std::string& err);
    bool TrySetEventsSerialNumber(std::int32_t number, std::string& err);
    void SetEventsSerialNumber(std::int32_t number);

protected:
    virtual void VersionChanged(std::uint8_t oldVersion, std::uint8_t newVersion);
    // The temporary file of a save, created or emptied; null with the reason in err.
    virtual std::unique_ptr<platform::Stream> CreateSaveFile(const std::string& path, std::string& err);

private:
    void InitLogin();
    // The settings of controller Serial were read into the model: the save target follows.
    void SettingsReadFrom(std::int32_t serial);
    // Current state and commands: a command write, shown when it failed; a read of Reg that
    // shows a missing controller.
    bool WriteCommand(std::uint16_t reg, std::uint16_t value, const std::string& text);
    bool SendAutomatCommand(const char* name, std::uint8_t bit);
    bool ControllerAnswers(std::uint16_t reg);
    // Takes the headers found in Lines: the section flags the version counts, and the version.
    std::uint8_t UseSectionHeaders(const TSectionHeaders& headers);
    // Puts the line cursor at Line; False, the cursor at the end, for none.
    bool SeekLine(std::size_t line);
    void SetupControlButton(std::int32_t code, const std::string& line);
    void ShowPort2SaveOption();
    // Writing the settings: the rows of the list of changes for a register of the times or
    // permissions (every setting of it when Device is null: not read), those of port 2, the
    // names of a register's settings that differ, the changed words of a section written in
    // order, the check of what the controller holds after the commit (Details: lines that say
    // what it holds) and that of port 2 (False when a read failed).
    void CompareRegister(int reg, const TSettingsImage* device, std::vector<TDiffObj>& rows) const;
    bool ComparePort2Settings(std::vector<TDiffObj>& rows, std::string& err);
    std::vector<std::string> ChangedSettingNames(int reg, const TSettingsImage* device) const;
    bool WriteChangedRegisters(int first, int last, TWriteProgress& progress);
    bool CheckStoredSettings(const TWriteProgress& progress, std::string& err,
                             std::vector<std::string>& details);
    bool CheckStoredPort2(TStoredCheck& check);

    IKvoView& View;
    std::unique_ptr<TKvoLink> link_;
    TSectionHeaders Headers;  // where the section headers of Lines stand
    TKvoSaveTarget saveTarget_{View};
    TKvoTestMode testMode_{*link_, [this] { return Connected; }, View};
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

// Login and passwords: four decimal digits, blanks around them allowed; Err says what is wrong.
bool CheckPasswordFormat(const std::string& text, std::string& err);

// The unit's start-up: its version line.
void InitNastawyUnit();
