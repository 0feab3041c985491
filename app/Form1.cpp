// The main window: start-up, first show, close, the ini file, the command line, the view by
// device version, the poll timer, the status lamp and the test mode switch.
#include "app/Form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QListWidget>

#include <algorithm>
#include <exception>
#include <filesystem>

#include "app/KvoNameTables.h"
#include "app/KvoRoutines.h"
#include "app/StatusLamp.h"
#include "app/nastawy.h"
#include "controls/ExtMemo.h"
#include "controls/HBCheckBox.h"
#include "controls/ToolsHB.h"
#include "device/MdbComp.h"
#include "platform/Sleeper.h"
#include "platform/SysUtils.h"

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

const char* const kTimeNames[20] = {
    "nst_trSZR", "nst_tgSZR", "nst_trSZRA", "nst_tgSZRA", "nst_trSPP", "nst_twSPP", "nst_trAZZ",
    "nst_tgAZZ", "nst_tgPPZ", "nst_ti",    "nst_toz",   "nst_toza",  "nst_top",   "nst_towa",
    "nst_tU",    "nst_tip",   "nst_tos",   "nst_rez_1", "nst_rez_2", "nst_rez_3"};

const char* TimeUnit(int row)
{
    if (row == 6)
        return "min";
    return row <= 17 ? "ms" : "";
}

// The start-up caption of permission box 801 + n.
std::string PermissionPlaceholder(int number)
{
    auto series = [](const char* prefix, int index, const char* suffix) {
        return std::string(prefix) + std::to_string(index) + suffix;
    };
    if (number <= 820)
        return series("nast_SZR", number - 800, "");
    if (number <= 830)
        return series("nast_PPZ", number - 820, "w");
    if (number <= 840)
        return series("nast_PPZ", number - 830, "sb");
    if (number <= 860)
        return series("nast_SPP", number - 840, "w");
    if (number <= 880)
        return series("nast_SPP", number - 860, "sb");
    if (number <= 890)
        return series("nast_rez", number - 880, "");
    if (number <= 895) {
        const char* names[] = {"nast_SZR", "nast_SZRA", "nast_PPZ", "nast_SPP", "nast_AZZ"};
        return names[number - 891];
    }
    if (number <= 900)
        return series("nast_rez", number - 885, "");
    if (number == 901)
        return "nast_bl_po_SZR";
    if (number == 902)
        return "nast_bl_po_odc";
    return series("nast_rez", number - 887, "");
}

}  // namespace

TForm1::TForm1(IDialogService& dialogs, TForm1Options options, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), options_(std::move(options))
{
    setWindowTitle("KVO");
    BuildMenus();
    BuildTabs();
    BuildStatusBar();

    debugPanel_ = Make<QWidget>("DebugPanel", nullptr);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(pageControl_);
    splitter->addWidget(debugPanel_);
    splitter->setStretchFactor(0, 1);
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

    // FormCreate.
    auto* about = static_cast<QPlainTextEdit*>(Control("Memo1"));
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
    memo_->SetButtonsFontColor(clBlack);
    debugPanel_->setMinimumHeight(120);
    debugPanel_->resize(debugPanel_->width(), 200);
    memo_->SetOnVisChange([this](TExtMemo*, bool visible) { SetDebugPanelVisible(visible); });
    if (!options_.programFile.empty()) {
        const std::string file = options_.programFile;
        const std::size_t dot = file.find_last_of('.');
        const std::size_t slash = file.find_last_of('/');
        const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        memo_->SetLogFileName(Q((hasExt ? file.substr(0, dot) : file) + ".log"));
    }
    memo_->SetMaxLogFileSize(500000);
    memo_->SetLogHistoryDeep(3);
    memo_->SetLogging(true);

    if (options_.portFactory) {
        Sleeper& sleeper = options_.sleeper ? *options_.sleeper : DefaultSleeper();
        mdb_ = std::make_unique<TMdb>(options_.portFactory(), sleeper);
    } else {
        mdb_ = std::make_unique<TMdb>();
    }
    mdb_->SetComString("COM6");
    mdb_->SetBaudRate(TBaudRate::br9600);
    mdb_->SetParity(TParity::prOdd);
    mdb_->SetStopBits(TStopBits::sbOneStopBit);
    mdb_->SetEnableDTR(false);
    mdb_->SetEnableRTS(false);
    mdb_->SetRepeatCount(2);
    mdb_->OnSend = [this](TMdb&) { UpdateStatusLed(true, 0x808080); };
    mdb_->OnReceive = [this](TMdb&, bool ok) { UpdateStatusLed(true, ok ? 0x008000 : 0x808080); };

    Log("Uruchomienie programu:" +
        QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toStdString());
    testMode_ = 0;
    testButtonGuard_ = false;
    testTimerGuard_ = false;
    InitSettingNames();
    kvo_ = std::make_unique<TKvo>(*this);
    ParseCommandLine();
    deviceAddress_ = 1;
    mdb_->SetBaudRate(TBaudRate::br19200);
    mdb_->SetParity(TParity::prNone);
    std::string dir = options_.configDir;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    iniPath_ = dir + "Kvo.ini";
    LoadIniSettings(iniPath_);
    CreateStateCheckBoxes();
    for (const char* tab : {"tsBiezace", "tsSterowanie", "tsHasla", "tsTEST"})
        ShowTab(tab, debug_);
    pageControl_->setCurrentIndex(0);
    SetPanelEditable(static_cast<QWidget*>(Control("Port1GroupBox")), false);
    resize(840, 660);
}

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

QObject* TForm1::Control(std::string_view name) const
{
    return controls_.value(QString::fromUtf8(name.data(), static_cast<int>(name.size())), nullptr);
}

void TForm1::InitSettingNames()
{
    KvoNames().ClearCauseNames();
    const char* header[3] = {"Nastawa", "Wartość", "Jednostka"};
    for (int col = 0; col < 3; ++col)
        SetGridCell(col, 0, header[col]);
    for (int row = 1; row <= 20; ++row) {
        SetGridCell(0, row, kTimeNames[row - 1]);
        SetGridCell(2, row, TimeUnit(row));
    }
    for (int number = 801; number <= 910; ++number)
        SetControlText("CheckBox" + std::to_string(number), PermissionPlaceholder(number));
}

void TForm1::CreateStateCheckBoxes()
{
    auto* panel = static_cast<QWidget*>(Control("pnlBiezace"));
    for (int i = 0; i < 160; ++i) {
        auto* box = new THBCheckBox(panel);
        const QString name = Q(BiezaceCheckBoxName(i + 1));
        Register(box, name);
        const int column = (i / 10) % 8;
        const int block = (i / 10) / 8;
        const int row = i % 10;
        box->move(4 + 102 * column, 5 + 209 * block + 19 * row);
        box->SetCaption(name);
        box->resize(100, 17);
        box->SetReadOnly(true);
    }
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    pnlProgramowanieDzialaniaResize();
    FormShow();
}

void TForm1::FormShow()
{
    pageControl_->setCurrentWidget(static_cast<QWidget*>(Control("tsKVO")));
    kvo_->SetVersion(0, true);
    miConnectClick();
    UpdateViewForDeviceType();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A running test is stopped first; the window closes after the stop was sent.
    if (testMode_ != 0) {
        SetTestMode(3);
        closeAfterTest_ = true;
        event->ignore();
        return;
    }
    timer1_->stop();
    if (mdb_->Active())
        CloseConnection();
    SaveIniSettings();
    event->accept();
}

void TForm1::LoadIniSettings(const std::string& path)
{
    try {
        ini_.LoadFromFile(path);
        SetControlText("PortPC_COM", ini_.ReadString("COM", "PORT", "COM1"));
        SetControlText("PortPC_rate", ini_.ReadString("COM", "RATE", "19200"));
        SetControlText("PortPC_parity", ini_.ReadString("COM", "PARITY", "Brak"));
        SetControlText("PortPC_StopBits", ini_.ReadString("COM", "STOPBITS", "1"));
        int address = ini_.ReadInteger("MODBUS", "ADR", 1);
        if (address < 1 || address > 247)
            address = 1;
        SetControlText("PortPC_Adr", std::to_string(address));
    } catch (const std::exception&) {
    }
}

void TForm1::SaveIniSettings()
{
    try {
        ini_.SetFileName(iniPath_);
        ini_.WriteString("COM", "PORT", ControlText("PortPC_COM"));
        ini_.WriteString("COM", "RATE", ControlText("PortPC_rate"));
        ini_.WriteString("COM", "PARITY", ControlText("PortPC_parity"));
        ini_.WriteString("COM", "STOPBITS", ControlText("PortPC_StopBits"));
        ini_.WriteInteger("MODBUS", "ADR", platform::StrToIntDef(ControlText("PortPC_Adr"), 1));
        const std::size_t slash = iniPath_.find_last_of('/');
        if (slash != std::string::npos)
            std::filesystem::create_directories(iniPath_.substr(0, slash));
        ini_.UpdateFile();
    } catch (const std::exception&) {
    }
}

void TForm1::ParseCommandLine()
{
    std::string line;
    for (const std::string& arg : options_.commandLine)
        line += arg + " ";
    debug_ = line.find("-debug") != std::string::npos || line.find("--d") != std::string::npos;
}

void TForm1::ShowTab(const char* name, bool visible)
{
    SetControlVisible(name, visible);
}

bool TForm1::TabShown(const char* name) const
{
    const int index = pageControl_->indexOf(static_cast<QWidget*>(Control(name)));
    return index >= 0 && pageControl_->isTabVisible(index);
}

void TForm1::EnsureActiveTabShown(QWidget* active)
{
    // The page control moves on to a neighbour by itself; the program wants the first tab.
    const int index = pageControl_->indexOf(active);
    if (index < 0 || !pageControl_->isTabVisible(index) || pageControl_->currentWidget() != active)
        pageControl_->setCurrentIndex(0);
}

void TForm1::UpdateViewForDeviceType()
{
    const TKvo& kvo = *kvo_;
    QWidget* const active = pageControl_->currentWidget();
    const bool d = debug_;
    const bool l = kvo.Loaded;
    const bool e = kvo.HasEvents();
    const bool n = kvo.SectionsInFile[secNastawy];
    const bool p = kvo.SectionsInFile[secZezwolenia];
    const bool ld = l || d;

    struct Row {
        bool czasy, prg, porty, zdarzenia, pcPort, monitor, komunikacja, zdarzeniaMenu;
        int port2RateParity;  // -1 unchanged, 0 hidden, 1 shown
        bool odstOdbl, verDesc;
    };
    Row row{};
    switch (kvo.Version) {
    case 0:
        row = {n || d, p || d, d, e || d, true, d, true, true, -1, false, false};
        break;
    case 1:
        row = {true, true, d, e || d, true, d, true, d, -1, true, false};
        break;
    case 2:
        row = {true, true, true, e || d, true, true, true, true, 0, true, true};
        break;
    case 3:
        row = {ld, ld, ld, e || d, ld, ld, ld, ld, 1, true, false};
        break;
    case 4:
        row = {d, d, true, e || d, true, true, true, true, 1, false, false};
        break;
    default:
        return;
    }
    ShowTab("tsCzasy", row.czasy);
    ShowTab("tsPrgDzialania", row.prg);
    ShowTab("TsPorty", row.porty);
    ShowTab("tsZdarzenia", row.zdarzenia);
    ShowTab("TabSheet5", row.pcPort);
    ShowTab("tsMonitor", row.monitor);
    SetControlVisible("miKomunikacja", row.komunikacja);
    SetControlVisible("miZdarzenia", row.zdarzeniaMenu);
    if (row.port2RateParity >= 0)
        for (const char* name : {"lbPort2_bps", "Port2_bps", "lbPort2_par", "Port2_par"})
            SetControlVisible(name, row.port2RateParity == 1);
    for (const char* name : {"btnOdstOdbl", "grpOdstOdbl", "lbOdstOdbl2"})
        SetControlVisible(name, row.odstOdbl);
    SetControlVisible("verDescMemo", row.verDesc);
    if (kvo.Version == 2)
        SetControlText("verDescMemo",
                       "Uwaga!\r\nW tej wersji automatu, nastawę \"Adres urządzenia\" można jedynie "
                       "zapisać do KVO, nie da się jej odczytać z KVO !");
    ShowTab("tsKVO", true);
    ShowTab("tsABOUT", true);
    SetControlVisible("miNastawy", true);
    if (d)
        for (const char* tab : {"tsBiezace", "tsSterowanie", "tsHasla"})
            ShowTab(tab, true);

    if (!l && e) {
        if (!kvo.SectionsRead[secNastawy])
            ShowTab("tsCzasy", d);
        if (!kvo.SectionsRead[secZezwolenia])
            ShowTab("tsPrgDzialania", d);
        if (!kvo.SectionsRead[secPorty])
            ShowTab("TsPorty", false);
    }
    SetControlVisible("pnlMonitor", l && kvo.Connected);
    UpdateCommentPanel();
    UpdateTestTab();
    EnsureActiveTabShown(active);
}

void TForm1::Timer1Timer()
{
    bool polled = false;
    QWidget* active = pageControl_->currentWidget();
    if (active == Control("tsMonitor")) {
        bool ok = false;
        std::array<std::uint16_t, 3> clock{};
        if (kvo_->Connected) {
            polled = true;
            ok = mdb_->ReadHoldingRegisters(deviceAddress_, 1300, 3, clock);
        }
        SetControlText("Edit9", ok ? BcdDateText(clock.data()) : "##-##-##");
        SetControlText("Edit10", ok ? BcdTimeText(clock.data()) : "##:##:##");
        const QDateTime now = QDateTime::currentDateTime();
        SetControlText("edPcDate", now.toString("yyyy-MM-dd").toStdString());
        SetControlText("edPcTime", now.toString("hh:mm:ss").toStdString());
    }
    if (!polled)
        UpdateStatusLed(false);
}

void TForm1::UpdateStatusLed(bool show, TColor color)
{
    if (show)
        lamp_->ShowLamp(Q(mdb_->ComString()), color);
    else
        lamp_->Clear();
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
    if (panel == 2)
        return {};
    return panels_.at(panel)->text().toStdString();
}

void TForm1::SetTestMode(std::uint8_t mode)
{
    if (mode == testMode_)
        return;
    switch (mode) {
    case 0:
        Log("");
        break;
    case 1:
        Log("Polecenie: " + ControlText("btnTEST1"));
        testMissCounter_ = 2;
        break;
    case 2:
        testMissCounter_ = 2;
        Log("Polecenie: " + ControlText("btnTEST2"));
        break;
    case 3:
        testMissCounter_ = 1;
        Log("Polecenie: " + ControlText("btnTestStop"));
        break;
    default:
        break;
    }
    testMode_ = mode;
    closeAfterTest_ = false;
    UpdateTestTab();
    if (mode != 0)
        testTimer_->start();
    else
        testTimer_->stop();
}

void TForm1::UpdateTestTab()
{
    const bool shown = kvo_->SectionsInFile[secTest] || debug_;
    const bool wasActive = pageControl_->currentWidget() == Control("tsTEST");
    ShowTab("tsTEST", shown);
    if (shown) {
        SetControlChecked("btnTEST1", testMode_ == 1);
        SetControlChecked("btnTEST2", testMode_ == 2);
        SetControlChecked("btnTestStop", testMode_ == 3);
    } else if (wasActive) {
        pageControl_->setCurrentIndex(0);
    }
}

void TForm1::UpdateCommentPanel()
{
    const bool loaded = kvo_->Loaded;
    const bool editing = kvo_->CommentEditing;
    SetControlVisible("pnlComment", loaded);
    SetControlVisible("miComment", loaded);
    SetControlEnabled("miCommentEdit", loaded && !editing);
    SetControlEnabled("miCommentCancelEdit", editing);
    SetControlEnabled("miCommentPost", loaded && editing);
    if (loaded) {
        auto* memo = static_cast<QPlainTextEdit*>(Control("memoComment"));
        memo->setReadOnly(!editing);
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Base, ToQColor(editing ? 0xFFFFFF : 0xE2E2E2));
        memo->setPalette(palette);
    }
}

void TForm1::ShowComment()
{
    QStringList lines;
    for (const std::string& line : kvo_->Comment)
        lines.append(Q(line));
    static_cast<QPlainTextEdit*>(Control("memoComment"))->setPlainText(lines.join('\n'));
}

void TForm1::UpdateLoginControls() {}

void TForm1::ClearEventList()
{
    static_cast<QListWidget*>(Control("lboxZdarzenia"))->clear();
}

void TForm1::miViewDebugClick()
{
    auto* item = static_cast<QAction*>(Control("miViewDebug"));
    debugPanel_->setVisible(item->isChecked());
    memo_->setVisible(item->isChecked());
}

void TForm1::SetDebugPanelVisible(bool visible)
{
    debugPanel_->setVisible(visible);
    static_cast<QAction*>(Control("miViewDebug"))->setChecked(visible);
}

void TForm1::OpenSettingsFile()
{
    std::string name = openDialogFileName_;
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    name += ".txt";
    openDialogFileName_ = name;
    std::string err;
    if (kvo_->LoadFromFile(name, err))
        SetCaption(name);
    else
        dialogs_.MessageBox(err, "Błąd", TMsgButtons::Ok);
}

void TForm1::miNastawyOpenClick()
{
    SetStatusText(1, "");
    std::string name = openDialogFileName_;
    if (!dialogs_.OpenFileDialog("Text files (*.txt)|*.TXT", name))
        return;
    openDialogFileName_ = name;
    OpenSettingsFile();
    UpdateViewForDeviceType();
}

void TForm1::SetOpenDialogFileName(const std::string& fileName)
{
    openDialogFileName_ = fileName;
}

void TForm1::SetSaveDialogFileName(const std::string& fileName)
{
    saveDialogFileName_ = fileName;
}

void TForm1::PortPC_ResetClick()
{
    if (dialogs_.MessageBox("Czy na pewno przywrócić ustawienia domyślne portu ?", "Uwaga",
                            TMsgButtons::YesNo) != TMsgResult::Yes)
        return;
    SetControlText("PortPC_COM", "COM1");
    SetControlText("PortPC_rate", "19200");
    SetControlText("PortPC_parity", "Brak");
    SetControlText("PortPC_StopBits", "1");
    SetControlText("PortPC_Adr", "1");
}

void TForm1::PortPC_COMDropDown()
{
    std::vector<std::string> ports;
    ListSerialPorts(ports);
    auto* box = static_cast<QComboBox*>(Control("PortPC_COM"));
    const QString text = box->currentText();
    box->clear();
    for (const std::string& port : ports)
        box->addItem(Q(port));
    box->setCurrentText(text);
}

void TForm1::pnlZdarzeniaResize()
{
    auto* panel = static_cast<QWidget*>(Control("pnlZdarzenia"));
    auto* list = static_cast<QWidget*>(Control("btnListaZdarzen"));
    auto* edit = static_cast<QWidget*>(Control("evEdit"));
    auto* upDown = static_cast<QWidget*>(Control("evUpDown"));
    list->move(panel->width() - 109, list->y());
    edit->resize(std::max(10, panel->width() - edit->x() - upDown->width() - 10), edit->height());
    upDown->move(edit->x() + edit->width() + 2, edit->y());
}

void TForm1::pnlProgramowanieDzialaniaResize()
{
    auto* panel = static_cast<QWidget*>(Control("pnlProgramowanieDzialania"));
    const int width = std::clamp((panel->width() - 40) / 7, 97, 145);
    const std::pair<int, int> columns[7] = {{801, 820}, {821, 830}, {831, 840}, {841, 860},
                                            {861, 880}, {881, 890}, {891, 910}};
    int left = 5;
    for (const auto& [first, last] : columns) {
        for (int number = first; number <= last; ++number) {
            auto* box = static_cast<QWidget*>(Control("CheckBox" + std::to_string(number)));
            box->setGeometry(left, 5 + 22 * (number - first), width, 20);
        }
        left += width + 5;
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == Control("pnlProgramowanieDzialania"))
            pnlProgramowanieDzialaniaResize();
        else if (watched == Control("pnlZdarzenia"))
            pnlZdarzeniaResize();
    } else if (event->type() == QEvent::MouseButtonPress && watched == Control("PortPC_COM")) {
        PortPC_COMDropDown();
    }
    return QMainWindow::eventFilter(watched, event);
}
