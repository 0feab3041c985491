#pragma once

#include <QHash>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/DialogService.h"
#include "model/KvoTestModeState.h"
#include "model/KvoView.h"
#include "controls/Colors.h"
#include "platform/IniFile.h"

class QLabel;
class QPrinter;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWidget;
class SerialPort;
class Sleeper;
class TExtMemo;
class TKvo;
class TMdb;
class TStatusLamp;
struct TCommandButton;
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

// The main window: the shell (Form1.cpp: creation, first show, Kvo.ini, the poll timer's dispatch
// to the active tab), its close (Form1Close.cpp), the view by device version (Form1DeviceView.cpp)
// and one Form1<Tab>.cpp per tab or menu family with its layout, handlers and signal connections.
class TForm1 : public QMainWindow, public IKvoView {
    Q_OBJECT
public:
    explicit TForm1(IDialogService& dialogs, TForm1Options options, QWidget* parent = nullptr);
    ~TForm1() override;

    // The three dialogs made at start-up after the main window.
    void SetForms(TfrmDiff* diff, TfrmSelectFile* selectFile, TfrmRepeat* repeat);
    TfrmSelectFile* SelectFileForm() const { return frmSelectFile_; }

    TKvo& Kvo() { return *kvo_; }
    TMdb& Mdb();
    TExtMemo& Memo() { return *memo_; }
    QTabWidget& PageControl() { return *pageControl_; }
    bool DebugMode() const { return debug_; }
    TTestState TestMode() const;
    QTimer& Timer1() { return *timer1_; }
    // The first show's connect has run.
    bool StartedUp() const { return startedUp_; }
    // The lamp of panel 2: shown, and its colour.
    bool LampShown() const;
    TColor LampColor() const;
    std::string StatusText(int panel) const;
    // The control of that name, for tests.
    QObject* Control(std::string_view name) const;

    // IKvoView (Form1View.cpp and the tab files).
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
    // Event register (Form1EventsTab.cpp).
    void SetEventList(const std::vector<std::string>& lines) override;
    void FocusControl(std::string_view name) override;
    void ShowConnectionState() override;
    void SetPollTimer(bool enabled) override;
    void UpdateViewForDeviceType() override;
    void SetOpenDialogFileName(const std::string& fileName) override;
    void SetSaveDialogFileName(const std::string& fileName) override;
    bool ChooseSettingsFile(const std::vector<std::string>& files, const std::string& current,
                            std::string& chosen) override;
    IDialogService& Dialogs() override { return dialogs_; }

    // Start-up and shutdown (Form1.cpp).
    void FormShow();
    void LoadIniSettings(const std::string& path);
    // Writes Kvo.ini; False with the reason, naming the file, when it could not be written.
    bool SaveIniSettings(std::string& error);
    // The close (Form1Close.cpp). Closes the window as its close box does, for a signal: nobody
    // may be there to answer a box, so a box of the close is withdrawn and what goes wrong is
    // said on standard error.
    void CloseOnSignal();
    // After the event loop: a close that did not run to its end ends (Kvo.ini written, in test
    // mode while the stop is owed); the program's exit status.
    int EndProgram(int loopResult);
    // The Kvo.ini save at the window's close failed: the program ends with a failure status.
    bool IniSaveFailed() const { return iniSaveFailed_; }
    // The window closed while the controller may still be in test mode, with nobody asked.
    bool ClosedInTestMode() const;
    void ParseCommandLine();
    // The poll timer: polls the controller for the active tab.
    void Timer1Timer();
    // Panel 2 of the status bar: the lamp in a colour, or nothing.
    void UpdateStatusLed(bool show, TColor color = 0);
    // Closes the link to the controller.
    void CloseConnection();
    void miViewDebugClick();
    void SetDebugPanelVisible(bool visible);

    // Settings tabs (Form1SettingsTabs.cpp): the grid's names and units, the permission boxes'
    // start-up captions, and the columns of the permission panel.
    void InitSettingNames();
    void pnlProgramowanieDzialaniaResize();

    // Connecting (Form1Connect.cpp): the PC-port tab and the "Komunikacja" menu.
    void miConnectClick();     // "Polącz": closes, then connects and loads the settings file
    void N1Click();            // "Odczyt nastaw z KVO": reads the settings from the controller
    void DisconnectClick();    // "Rozłącz"
    void PortPC_ResetClick();  // "Ustawienia domyślne" of the PC port
    void PortPC_COMDropDown(); // fills the port list when it opens

    // Settings-file commands (Form1FileCommands.cpp).
    void OpenSettingsFile();
    void miNastawyOpenClick();  // "Otwórz plik" of the "Nastawy" menu
    // Settings-file commands, comment and printouts (Form1FileCommands.cpp).
    void miNastawySaveClick();
    void miNastawySaveAsClick();
    bool SaveSettingsFile();
    bool SaveSettingsFileAs();
    void miCommentEditClick();
    void miCommentCancelEditClick();
    void miCommentPostClick();
    void miNastawyPrintClick();
    void Drukuj1Click();

    // Events tab (Form1EventsTab.cpp).
    void pnlZdarzeniaResize();
    // Event register: the "Zdarzenia" menu, the report list and browsing.
    void miOdczytRejestruZKvoClick();
    void miOpenRzFileClick();
    void miRzSaveAsClick();
    void btnListaZdarzenClick();
    void ShowEventFromList();  // the report line chosen by Enter or a double click
    void evUpDownChangingEx(int position, int newValue);

    // Clock tab "Ustawienia KVO" (Form1MonitorTab.cpp): Edit9/Edit10 show the controller's
    // clock, edPcDate/edPcTime the PC's; true when it polled the controller.
    bool PollMonitor();

    // State tab "Bieżące" (Form1StateTab.cpp): the 160 read-only state boxes.
    void CreateStateCheckBoxes();

    // Current state and commands (Form1StateTab.cpp, the clock and the signal in
    // Form1MonitorTab.cpp).
    void SetControlColor(std::string_view name, std::uint32_t color) override;
    void StartRepetition(const std::string& text, std::function<bool()> alive,
                         std::function<TRepeatStep(std::string& why)> send) override;
    void tsBiezaceShow();
    void tsSterowanieShow();
    void btnOdstaw1Click();
    void btnDostaw1Click();
    void btnOdblokuj1Click();
    void btnZablokujClick();
    void btnKasowanieClick();
    // A button of PPZ, breakers or generator sets: once, or repeated when its group says so.
    void CommandButtonClick(const TCommandButton& command);
    void btnSendTimeClick();
    void btnOdstOdblClick();

    // Login and passwords (Form1LoginTab.cpp).
    void UpdatePasswordControls();
    void RefreshLoginPanel();
    void tsHaslaShow();
    void btnLogInClick();
    void btnLogOutClick();
    void btnChangePwdClick();

    // Writing the settings (Form1WriteSettings.cpp): "Zapis nastaw do KVO", the button
    // "Zapisz parametry portu do KVO" and the list of changes in frmDiff.
    void miWriteCfgToPLCClick();
    void btnUstawPort2Click();
    bool ShowChanges(const std::vector<TDiffObj>& rows) override;

    // Test tab (Form1TestTab.cpp): the model's test mode, shown.
    void UpdateTestTab();
    // Test tab: the test buttons, the test timer and the LED count-down (Form1TestTab.cpp).
    void btnTEST1Click();
    void btnTEST2Click();
    void btnTestStopClick();
    void TestTimerTimer();
    void SwitchOff_LEDS();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Form1Layout.cpp: making and naming the controls, the menus, the status bar, the tab list.
    template <class T>
    T* Make(const std::string& name, QWidget* parent)
    {
        T* widget = new T(parent);
        Register(widget, QString::fromStdString(name));
        return widget;
    }
    void Register(QObject* object, const QString& name);
    QWidget* Widget(std::string_view name) const;
    void ShowTab(const char* name, bool visible);
    void EnsureActiveTabShown(QWidget* active);
    // Makes the tab named Name the active one when it is shown, else the first shown tab.
    void ActivateTab(const char* name);
    void StartWhenExposed(int triesLeft);
    // A box of the close: a signal or the test mode may withdraw it while it is up.
    TMsgResult CloseBox(const std::string& text, const std::string& title, TMsgButtons buttons);
    // Does what the test mode says of the close; True when the window closes now.
    bool CarryOutClose(TCloseAction action);
    // The close carried out once: what a signal's close says, the link closed, Kvo.ini written.
    bool FinishClose(TCloseAction action, bool afterLoop);
    static void SayOnStandardError(const std::string& text);
    // Current state and commands: an automatic-function button after its question.
    void AutomatClick(const char* button, const char* command, bool (TKvo::*send)(), bool disableFirst);
    // Runs Show whenever Page becomes the active tab.
    void OnTabShown(QWidget* page, void (TForm1::*show)());
    // For version 2 the note under the port tab takes the left edge and width of the save option.
    void AlignVersionNote();

    void BuildMenus();
    // Connects each menu item or button to its handler.
    void ConnectClicks(std::initializer_list<std::pair<const char*, void (TForm1::*)()>> items);
    // Each menu family connects its items in its own file.
    void ConnectSettingsFileMenu();
    // Test tab and file commands: their connections and the helpers of their handlers.
    void ConnectTestTab();
    bool ConfirmTest(const char* button);
    // The tab, and the test timer running while the model's test mode is not idle.
    void ShowTestMode();
    void StartTest(TTestKind kind, const char* button);
    bool PrintRichEdit(QPrinter& printer, const std::vector<std::string>& lines, std::string& err);
    void ConnectLinkMenu();
    void ConnectWriteMenu();  // writing the settings
    void ConnectEventsMenu();  // event register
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
    std::unique_ptr<TKvo> kvo_;
    platform::IniFile ini_;
    std::string iniPath_;
    std::string openDialogFileName_;
    std::string saveDialogFileName_;
    bool debug_ = false;
    bool portSettingsModified_ = false;
    bool testButtonGuard_ = false;  // a test button's handler runs
    bool testTimerGuard_ = false;   // the test timer's handler runs
    std::vector<std::string> commentAtEdit_;  // the comment as it was when its edit began
    bool shownOnce_ = false;
    bool startedUp_ = false;
    bool closeBoxUp_ = false;  // a box of the close is up
    bool finishingClose_ = false;
    bool closeFinished_ = false;  // the close was carried out: the close event accepts it
    bool iniSaveFailed_ = false;
};
