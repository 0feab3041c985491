// The main window's shell: creation, first show, Kvo.ini, the poll timer's dispatch to the active
// tab and the status lamp.
#include "app/Form1.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "model/ControlNames.h"
#include "model/KvoLink.h"
#include "model/KvoRoutines.h"
#include "app/QtText.h"
#include "app/StatusLamp.h"
#include "model/nastawy.h"
#include "controls/ExtMemo.h"
#include "controls/StateColors.h"
#include "controls/ToolsHB.h"
#include "device/MdbComp.h"
#include "platform/Sleeper.h"
#include "platform/SysUtils.h"

namespace {

// The master as the window makes it, before the ini file is read.
std::unique_ptr<TMdb> MakeMaster(const TForm1Options& options)
{
    // With a port factory, the master gets that port and the options' sleeper, or the default
    // sleeper. The line settings below are later replaced by 19200/none in the constructor and by
    // Kvo.ini.
    std::unique_ptr<TMdb> mdb;
    if (options.portFactory)
        mdb = std::make_unique<TMdb>(options.portFactory(),
                                     options.sleeper ? *options.sleeper : DefaultSleeper());
    else
        mdb = std::make_unique<TMdb>();
    mdb->SetComString("COM6");
    mdb->SetBaudRate(TBaudRate::br9600);
    mdb->SetParity(TParity::prOdd);
    mdb->SetStopBits(TStopBits::sbOneStopBit);
    mdb->SetEnableDTR(false);
    mdb->SetEnableRTS(false);
    mdb->SetRepeatCount(2);
    return mdb;
}

}  // namespace

// The order matters. ParseCommandLine sets debug_ before the tabs are shown, and LoadIniSettings
// needs kvo_ to report the running port settings, so both follow the TKvo creation.
TForm1::TForm1(IDialogService& dialogs, TForm1Options options, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), options_(std::move(options))
{
    setWindowTitle("KVO");
    BuildMenus();
    BuildTabs();
    BuildStatusBar();

    debugPanel_ = Make<QWidget>(ctl::DebugPanel, nullptr);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(pageControl_);
    splitter->addWidget(debugPanel_);
    splitter->setStretchFactor(0, 1);
    splitter->setCollapsible(1, false);
    setCentralWidget(splitter);

    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(1500);
    connect(timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
    testTimer_ = new QTimer(this);
    testTimer_->setObjectName("TestTimer");
    testTimer_->setInterval(1000);
    countDownTimer_ = new QTimer(this);
    countDownTimer_->setObjectName("cound_down_timer");
    countDownTimer_->setInterval(100);
    ConnectTestTab();

    // FormCreate.
    auto* about = static_cast<QPlainTextEdit*>(Control(ctl::Memo1));
    // The about text is padded to at least five lines so that the fifth line exists to take the
    // version.
    QStringList aboutLines = about->toPlainText().split('\n');
    while (aboutLines.size() < 5)
        aboutLines.append(QString());
    aboutLines[4] = Q("Kvo.exe ver. " + GetFileVersionString(options_.programFile));
    about->setPlainText(aboutLines.join('\n'));

    memo_ = new TExtMemo(debugPanel_);
    auto* debugLayout = new QVBoxLayout(debugPanel_);
    debugLayout->setContentsMargins(0, 0, 0, 0);
    debugLayout->addWidget(memo_);
    QFont memoFont("Tahoma");
    memoFont.setPixelSize(11);
    memo_->setFont(memoFont);
    SetPaletteColor(memo_->LineList(), {QPalette::Text}, 0x00FF00);
    SetPaletteColor(memo_->LineList(), {QPalette::Base}, clWhite);
    memo_->SetButtonsFontColor(clBlack);
    debugPanel_->setMinimumHeight(120);
    // 460 plus 200 matches the window height of 660 set at the end.
    splitter->setSizes({660 - 200, 200});
    memo_->SetOnVisChange([this](TExtMemo*, bool visible) { SetDebugPanelVisible(visible); });
    // The log sits next to the executable with a .log extension. An empty program file leaves the
    // log file name unset.
    if (!options_.programFile.empty())
        memo_->SetLogFileName(Q(platform::ChangeFileExt(options_.programFile, ".log")));
    memo_->SetMaxLogFileSize(500000);
    memo_->SetLogHistoryDeep(3);
    memo_->SetLogging(true);

    std::unique_ptr<TMdb> mdb = MakeMaster(options_);
    // The lamp turns grey while a request goes out, then green after a good reply or grey after a
    // failed one.
    mdb->OnSend = [this](TMdb&) { UpdateStatusLed(true, 0x808080); };
    mdb->OnReceive = [this](TMdb&, bool ok) { UpdateStatusLed(true, ok ? 0x008000 : 0x808080); };

    Log("Uruchomienie programu:" +
        S(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")));
    InitSettingNames();
    // The master moves into the link here. From now on Mdb() reaches it only through kvo_.
    kvo_ = std::make_unique<TKvo>(*this, std::make_unique<TKvoLink>(std::move(mdb), options_.programDir));
    ParseCommandLine();
    kvo_->Link().SetDeviceAddress(1);
    Mdb().SetBaudRate(TBaudRate::br19200);
    Mdb().SetParity(TParity::prNone);
    std::string dir = options_.configDir;
    // An empty configDir leaves the path as the bare "Kvo.ini".
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    iniPath_ = dir + "Kvo.ini";
    LoadIniSettings(iniPath_);
    CreateStateCheckBoxes();
    for (const char* tab : {ctl::tsBiezace, ctl::tsSterowanie, ctl::tsHasla, ctl::tsTEST})
        ShowTab(tab, debug_);
    // Until the first connect the window shows what it shows without a controller.
    UpdateViewForDeviceType();
    pageControl_->setCurrentIndex(0);
    SetPanelEditable(Widget(ctl::Port1GroupBox), false);
    resize(840, 660);
}

// The timers are stopped and the event filters and signals disconnected first, so no child widget
// calls into a half-destroyed window. TKvo is then released explicitly.
TForm1::~TForm1()
{
    // The child widgets outlive this class's members: nothing of theirs may call back.
    timer1_->stop();
    testTimer_->stop();
    for (QObject* control : std::as_const(controls_)) {
        control->removeEventFilter(this);
        QObject::disconnect(control, nullptr, this, nullptr);
    }
    memo_->SetOnVisChange(nullptr);
    kvo_.reset();
}

TMdb& TForm1::Mdb()
{
    return kvo_->Link().Mdb();
}

QObject* TForm1::Control(std::string_view name) const
{
    return controls_.value(QString::fromUtf8(name.data(), static_cast<int>(name.size())), nullptr);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show runs the start-up connect. Later shows, such as after a restore, only
    // reach the base class.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    pnlProgramowanieDzialaniaResize();
    // The connect blocks the window: it starts once the window is on screen and painted.
    QTimer::singleShot(0, this, [this] { StartWhenExposed(100); });
}

// While the window exists but is not exposed, this retries every 10 ms; 100 tries allow about one
// second. After that, or with no native window, it paints and runs FormShow anyway.
void TForm1::StartWhenExposed(int triesLeft)
{
    const QWindow* window = windowHandle();
    if (window && !window->isExposed() && triesLeft > 0) {
        QTimer::singleShot(10, this, [this, triesLeft] { StartWhenExposed(triesLeft - 1); });
        return;
    }
    repaint();
    FormShow();
}

void TForm1::FormShow()
{
    pageControl_->setCurrentWidget(Widget(ctl::tsKVO));
    kvo_->SetVersion(0, true);
    miConnectClick();
    UpdateViewForDeviceType();
    startedUp_ = true;
}

void TForm1::LoadIniSettings(const std::string& path)
{
    // A failed load is only logged. Each read below then returns its fallback.
    const platform::IniLoadResult loaded = ini_.LoadFromFile(path);
    if (!loaded)
        Log(loaded.error);
    SetControlText(ctl::PortPC_COM, ini_.ReadString("COM", "PORT", "COM1"));
    // A value outside its list would not be in force: the tab shows what the line runs at.
    for (const auto& [name, key, fallback, list] :
         {std::tuple{ctl::PortPC_rate, "RATE", "19200", TPcPortList::Rate},
          {ctl::PortPC_parity, "PARITY", "Brak", TPcPortList::Parity},
          {ctl::PortPC_StopBits, "STOPBITS", "1", TPcPortList::StopBits}}) {
        // For example, RATE=12345 is not among the rate choices, so it is logged and the control
        // shows what the link runs at.
        const std::string value = ini_.ReadString("COM", key, fallback);
        const std::vector<std::string> choices = PcPortChoices(list);
        const bool listed = std::find(choices.begin(), choices.end(), value) != choices.end();
        const std::string running = kvo_->Link().RunningChoice(list);
        if (!listed)
            Log(path + ": " + key + "=" + value + " nie jest żadną z wartości listy, port pracuje z " + running);
        SetControlText(name, listed ? value : running);
    }
    // Addresses outside 1..247, for example 0 or 300, become 1.
    int address = ini_.ReadInteger("MODBUS", "ADR", 1);
    if (address < 1 || address > 247)
        address = 1;
    SetControlText(ctl::PortPC_Adr, std::to_string(address));
}

bool TForm1::SaveIniSettings(std::string& error)
{
    ini_.SetFileName(iniPath_);
    ini_.WriteString("COM", "PORT", ControlText(ctl::PortPC_COM));
    ini_.WriteString("COM", "RATE", ControlText(ctl::PortPC_rate));
    ini_.WriteString("COM", "PARITY", ControlText(ctl::PortPC_parity));
    ini_.WriteString("COM", "STOPBITS", ControlText(ctl::PortPC_StopBits));
    // Address text that is not a number is written as 1.
    ini_.WriteInteger("MODBUS", "ADR", platform::StrToIntDef(ControlText(ctl::PortPC_Adr), 1));
    std::error_code ignored;  // a folder that cannot be made fails the write below
    std::filesystem::create_directories(std::filesystem::path(iniPath_).parent_path(), ignored);
    if (ini_.UpdateFile(&error))
        return true;
    // The reason begins with the path, which the message names once.
    const std::string prefix = iniPath_ + ": ";
    // An error of "/a/Kvo.ini: denied" becomes "Nieudana próba zapisu do pliku /a/Kvo.ini
    // (denied)".
    if (error.rfind(prefix, 0) == 0)
        error.erase(0, prefix.size());
    error = "Nieudana próba zapisu do pliku " + iniPath_ + " (" + error + ")";
    return false;
}

void TForm1::ParseCommandLine()
{
    std::string line;
    for (const std::string& arg : options_.commandLine)
        line += arg + " ";
    // The arguments are joined and searched as plain text, so any argument containing "-debug" or
    // "--d", such as "--dry", also turns on debug mode. The program path is searched too.
    debug_ = line.find("-debug") != std::string::npos || line.find("--d") != std::string::npos;
}

void TForm1::ShowTab(const char* name, bool visible)
{
    SetControlVisible(name, visible);
}

void TForm1::EnsureActiveTabShown(QWidget* active)
{
    // The page control moves on to a neighbour by itself; the program wants the first tab.
    const int index = pageControl_->indexOf(active);
    // A missing, hidden or no longer current page sends the view to tsKVO, or to the first visible
    // tab.
    if (index < 0 || !pageControl_->isTabVisible(index) || pageControl_->currentWidget() != active)
        ActivateTab(ctl::tsKVO);
}

void TForm1::ActivateTab(const char* name)
{
    // When no tab is visible, the index runs up to count() and the current tab stays as it was.
    int index = pageControl_->indexOf(Widget(name));
    if (index < 0 || !pageControl_->isTabVisible(index)) {
        index = 0;
        while (index < pageControl_->count() && !pageControl_->isTabVisible(index))
            ++index;
    }
    if (index < pageControl_->count())
        pageControl_->setCurrentIndex(index);
}

void TForm1::Timer1Timer()
{
    // The monitor tab counts as polled only when PollMonitor says so. The state and control tabs
    // always count. The login tab and every other tab clear the lamp after their tick.
    QWidget* active = pageControl_->currentWidget();
    bool polled = false;
    if (active == Control(ctl::tsMonitor))
        polled = PollMonitor();
    // Current state, commands and login.
    else if (active == Control(ctl::tsBiezace)) {
        polled = true;
        kvo_->ReadCurrentState();
    } else if (active == Control(ctl::tsSterowanie)) {
        polled = true;
        kvo_->RefreshControlPanel();
    } else if (active == Control(ctl::tsHasla)) {
        RefreshLoginPanel();
    }
    if (!polled)
        UpdateStatusLed(false);
}

void TForm1::UpdateStatusLed(bool show, TColor color)
{
    if (show) {
        // The lamp is labelled with the master's port name.
        lamp_->ShowLamp(Q(Mdb().ComString()), color);
        // A transaction blocks the event loop: the lamp is painted now, not after it.
        lamp_->repaint();
    } else {
        lamp_->Clear();
    }
}

bool TForm1::LampShown() const
{
    return lamp_->Shown();
}

TColor TForm1::LampColor() const
{
    return lamp_->Color();
}

std::string TForm1::StatusText(int panel) const
{
    // Panel 2 holds the lamp, not text, so it reads as empty. For indexes outside 0..3, at()
    // throws.
    if (panel == 2)
        return {};
    return S(panels_.at(panel)->text());
}

void TForm1::CloseConnection()
{
    kvo_->CloseConnection();
}

void TForm1::miViewDebugClick()
{
    // The menu item's checked state shows or hides the panel and the memo together.
    const bool shown = ControlChecked(ctl::miViewDebug);
    debugPanel_->setVisible(shown);
    memo_->setVisible(shown);
}

void TForm1::SetDebugPanelVisible(bool visible)
{
    debugPanel_->setVisible(visible);
    SetControlChecked(ctl::miViewDebug, visible);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes of the two panels re-lay out their contents. A mouse press on the COM box refills
    // its port list before the list opens.
    if (event->type() == QEvent::Resize) {
        if (watched == Control(ctl::pnlProgramowanieDzialania))
            pnlProgramowanieDzialaniaResize();
        else if (watched == Control(ctl::pnlZdarzenia))
            pnlZdarzeniaResize();
    } else if (event->type() == QEvent::MouseButtonPress && watched == Control(ctl::PortPC_COM)) {
        PortPC_COMDropDown();
    }
    return QMainWindow::eventFilter(watched, event);
}
