#pragma once

#include <QHash>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DialogService.h"
#include "app/KvoView.h"
#include "controls/Colors.h"
#include "platform/IniFile.h"

class QLabel;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWidget;
class SerialPort;
class Sleeper;
class TExtMemo;
class TKvo;
class TStatusLamp;
class TfrmDiff;
class TfrmRepeat;
class TfrmSelectFile;

// Where the main window finds its files and its serial port.
struct TForm1Options {
    std::string configDir;    // holds Kvo.ini
    std::string programDir;   // holds the settings files and the log
    std::string programFile;  // the executable, for its version
    std::vector<std::string> commandLine;  // the program path and its arguments
    // The master's port; null gives the termios port.
    std::function<std::unique_ptr<SerialPort>()> portFactory;
    Sleeper* sleeper = nullptr;  // null gives real time
};

// The main window: the tabs, menus, status bar, timers and the message window.
class TForm1 : public QMainWindow, public IKvoView {
    Q_OBJECT
public:
    explicit TForm1(IDialogService& dialogs, TForm1Options options, QWidget* parent = nullptr);
    ~TForm1() override;

    // The three dialogs made at start-up after the main window.
    void SetForms(TfrmDiff* diff, TfrmSelectFile* selectFile, TfrmRepeat* repeat);
    TfrmSelectFile* SelectFileForm() const { return frmSelectFile_; }

    TKvo& Kvo() { return *kvo_; }
    TExtMemo& Memo() { return *memo_; }
    QTabWidget& PageControl() { return *pageControl_; }
    bool DebugMode() const { return debug_; }
    std::uint8_t TestMode() const { return testMode_; }
    QTimer& Timer1() { return *timer1_; }
    // The lamp of panel 2: shown, and its colour.
    bool LampShown() const;
    TColor LampColor() const;
    std::string StatusText(int panel) const;
    // The control of that name, for tests.
    QObject* Control(std::string_view name) const;

    // IKvoView
    bool HasControl(std::string_view name) const override;
    std::string ControlText(std::string_view name) const override;
    void SetControlText(std::string_view name, const std::string& text) override;
    bool ControlVisible(std::string_view name) const override;
    void SetControlVisible(std::string_view name, bool visible) override;
    bool ControlChecked(std::string_view name) const override;
    void SetControlChecked(std::string_view name, bool checked) override;
    bool ControlEnabled(std::string_view name) const override;
    void SetControlEnabled(std::string_view name, bool enabled) override;
    std::string GridCell(int col, int row) const override;
    void SetGridCell(int col, int row, const std::string& text) override;
    int GridRowCount() const override;
    void SetCaption(const std::string& caption) override;
    void SetStatusText(int panel, const std::string& text) override;
    void Log(const std::string& text) override;
    void AddText(const std::string& text) override;
    void ShowComment() override;
    void UpdateCommentPanel() override;
    void UpdateLoginControls() override;
    void ClearEventList() override;
    void ShowConnectionState() override;
    void SetPollTimer(bool enabled) override;
    void UpdateViewForDeviceType() override;
    void SetOpenDialogFileName(const std::string& fileName) override;
    void SetSaveDialogFileName(const std::string& fileName) override;
    bool ApplyPcPortSettings(std::string& err) override;
    bool FindSettingsFile(int serial, std::string& err, std::string& fileName) override;
    IDialogService& Dialogs() override { return dialogs_; }
    TMdb& Mdb() override { return *mdb_; }
    std::uint8_t DeviceAddress() const override { return deviceAddress_; }

    // Start-up and shutdown.
    void FormShow();
    void LoadIniSettings(const std::string& path);
    void SaveIniSettings();
    void ParseCommandLine();
    void InitSettingNames();
    void CreateStateCheckBoxes();

    // Menu and button handlers.
    void miConnectClick();
    void N1Click();
    void DisconnectClick();
    void miViewDebugClick();
    void OpenSettingsFile();
    void miNastawyOpenClick();
    void PortPC_ResetClick();
    void PortPC_COMDropDown();

    void Timer1Timer();
    void UpdateStatusLed(bool show, TColor color = 0);
    void CloseConnection();
    void SetTestMode(std::uint8_t mode);
    void UpdateTestTab();
    void pnlZdarzeniaResize();
    void pnlProgramowanieDzialaniaResize();
    void SetDebugPanelVisible(bool visible);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class T>
    T* Make(const char* name, QWidget* parent);
    void Register(QObject* object, const QString& name);
    QWidget* Widget(std::string_view name) const;
    void ShowTab(const char* name, bool visible);
    bool TabShown(const char* name) const;
    void EnsureActiveTabShown(QWidget* active);

    void BuildMenus();
    void BuildStatusBar();
    void BuildTabs();
    QWidget* BuildKvoTab();
    QWidget* BuildCzasyTab();
    QWidget* BuildPrgDzialaniaTab();
    QWidget* BuildPortyTab();
    QWidget* BuildZdarzeniaTab();
    QWidget* BuildPcPortTab();
    QWidget* BuildMonitorTab();
    QWidget* BuildBiezaceTab();
    QWidget* BuildSterowanieTab();
    QWidget* BuildHaslaTab();
    QWidget* BuildAboutTab();
    QWidget* BuildTestTab();

    IDialogService& dialogs_;
    TForm1Options options_;
    QHash<QString, QObject*> controls_;
    QTabWidget* pageControl_ = nullptr;
    QTableWidget* sgCzasy_ = nullptr;
    QWidget* debugPanel_ = nullptr;
    TExtMemo* memo_ = nullptr;
    std::array<QLabel*, 4> panels_{};
    TStatusLamp* lamp_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* testTimer_ = nullptr;
    QTimer* countDownTimer_ = nullptr;
    TfrmDiff* frmDiff_ = nullptr;
    TfrmSelectFile* frmSelectFile_ = nullptr;
    TfrmRepeat* frmRepeat_ = nullptr;
    std::unique_ptr<TMdb> mdb_;
    std::unique_ptr<TKvo> kvo_;
    platform::IniFile ini_;
    std::string iniPath_;
    std::string openDialogFileName_;
    std::string saveDialogFileName_;
    std::uint8_t deviceAddress_ = 1;
    bool debug_ = false;
    bool portSettingsModified_ = false;
    std::uint8_t testMode_ = 0;
    std::int32_t testMissCounter_ = 0;
    bool testButtonGuard_ = false;
    bool testTimerGuard_ = false;
    bool closeAfterTest_ = false;
    bool shownOnce_ = false;
};
