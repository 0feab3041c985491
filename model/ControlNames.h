#pragma once
// The names of the main window's controls, made in one place: the window registers its controls
// under them, and the model and the headless test view reach the controls by them.

#include <string>
#include <vector>

// Controls with a name of their own, by tab. Each X(name) makes ctl::name, whose text is the
// name itself.
// Menus: N1 "Odczyt nastaw z KVO" reads the settings from the controller, miWriteCfgToPLC
// "Zapis nastaw do KVO" writes them, Rozlcz1 "Rozłącz" disconnects, miOdczytRejestruZKvo reads
// the event register, miOpenRzFile and miRzSaveAs open and save the event file, Drukuj1 prints
// the event list, miViewDebug shows the message window.
#define KVO_MENU_CONTROLS(X)                                                                      \
    X(miNastawy) X(miNastawyOpen) X(miNastawySave) X(miNastawySaveAs) X(miNastawyPrint)            \
    X(miKomunikacja) X(miConnect) X(Rozlcz1) X(N1) X(miWriteCfgToPLC)                              \
    X(miZdarzenia) X(miOdczytRejestruZKvo) X(miOpenRzFile) X(miRzSaveAs) X(Drukuj1)                \
    X(miComment) X(miCommentEdit) X(miCommentPost) X(miCommentCancelEdit) X(miViewDebug)

#define KVO_SHELL_CONTROLS(X) X(PageControl1) X(DebugPanel)

// Tabs: TabSheet5 is "Ustawienia transmisji PC", tsMonitor "Ustawienia KVO" (the clocks).
#define KVO_TAB_CONTROLS(X)                                                                       \
    X(tsKVO) X(tsCzasy) X(tsPrgDzialania) X(TsPorty) X(tsZdarzenia) X(TabSheet5) X(tsMonitor)      \
    X(tsBiezace) X(tsSterowanie) X(tsHasla) X(tsABOUT) X(tsTEST)

// EditNrFabr: the serial number; EditRokProd: the year of production; edVer: the version.
#define KVO_KVO_TAB_CONTROLS(X)                                                                   \
    X(imgKVO) X(EditTyp) X(EditNrFabr) X(EditRokProd) X(edVer) X(pnlComment) X(memoComment)

// sgCzasy: the operating times; verDescMemo: the note of version 2 under the port 2 option.
#define KVO_SETTINGS_TAB_CONTROLS(X)                                                              \
    X(sgCzasy) X(pnlProgramowanieDzialania) X(Port1GroupBox) X(Port2GroupBox)                      \
    X(port2_zapis_z_nastawami) X(btnUstawPort2) X(verDescMemo)

// The shown event: Edit3 its number, Edit1 and Edit2 its date and time, evEdit its cause browsed
// with evUpDown; Edit5/Edit6 the controller's clock and Edit7/Edit8 the PC's at the read; Edit13
// hidden; lboxZdarzenia the report list.
#define KVO_EVENTS_TAB_CONTROLS(X)                                                                \
    X(pnlZdarzenia) X(Edit1) X(Edit2) X(Edit3) X(evEdit) X(evUpDown) X(Edit13) X(btnListaZdarzen)  \
    X(Edit5) X(Edit6) X(Edit7) X(Edit8) X(lboxZdarzenia)

// The PC's port; CheckBox_1 shows "Połączony".
#define KVO_PC_PORT_TAB_CONTROLS(X)                                                               \
    X(PortPC_COM) X(PortPC_rate) X(PortPC_parity) X(PortPC_StopBits) X(PortPC_Adr)                 \
    X(PortPC_Reset) X(Connect) X(Disconnect) X(CheckBox_1)

// Edit9/Edit10: the controller's date and time; edPcDate/edPcTime: the PC's; btnOdstOdbl the
// odst/odbl signal.
#define KVO_MONITOR_TAB_CONTROLS(X)                                                               \
    X(pnlMonitor) X(Edit9) X(Edit10) X(edPcDate) X(edPcTime) X(btnSendTime) X(grpOdstOdbl)         \
    X(lbOdstOdbl2) X(btnOdstOdbl)

// "Bieżące" (pnlBiezace holds the state boxes) and "Sterowanie": the automatic function's
// commands (odstaw, dostaw, zablokuj, odblokuj, kasowanie), PPZ, breakers and generator sets.
#define KVO_CONTROL_TAB_CONTROLS(X)                                                               \
    X(pnlBiezace) X(pnlAutomat) X(btnOdstaw1) X(btnDostaw1) X(btnZablokuj) X(btnOdblokuj1)         \
    X(btnKasowanie) X(pnlPPZ) X(pnlWylaczniki) X(lbWylacznikiHdr) X(rgRodzajImpulsu)               \
    X(pnlAgregaty) X(lbAgregatyHdr) X(btnApImpStart) X(btnApImpStop) X(rgAgregatRodzajImpulsu)

// "Hasła": logging in, and changing the password of cbChangepwd_usr.
#define KVO_LOGIN_TAB_CONTROLS(X)                                                                 \
    X(pnlLogowanie) X(lbLoginTypeHdr) X(cbLoginUserType) X(lbPasswd) X(edPass)                     \
    X(chbPasswdVisible) X(btnLogIn) X(btnLogOut) X(pnlChangePasswd) X(cbChangepwd_usr)             \
    X(edChangepwd_pwd) X(edChangepwd_pwd2) X(chbChangepwd_showpasswd) X(btnChangePwd)

// "O programie" (Memo1; RichEdit1 is the printouts' document) and "TEST" (the two test modes,
// their stop and the traffic LEDs).
#define KVO_ABOUT_TEST_TAB_CONTROLS(X)                                                            \
    X(Memo1) X(RichEdit1) X(btnTEST1) X(btnTEST2) X(btnTestStop) X(rec_Led) X(lbRecLed)            \
    X(send_Led) X(lbSndLed)

#define KVO_NAMED_CONTROLS(X)                                                                     \
    KVO_MENU_CONTROLS(X) KVO_SHELL_CONTROLS(X) KVO_TAB_CONTROLS(X) KVO_KVO_TAB_CONTROLS(X)         \
    KVO_SETTINGS_TAB_CONTROLS(X) KVO_EVENTS_TAB_CONTROLS(X) KVO_PC_PORT_TAB_CONTROLS(X)            \
    KVO_MONITOR_TAB_CONTROLS(X) KVO_CONTROL_TAB_CONTROLS(X) KVO_LOGIN_TAB_CONTROLS(X)              \
    KVO_ABOUT_TEST_TAB_CONTROLS(X)

namespace ctl {

#define KVO_CONTROL_NAME(name) inline constexpr const char* name = #name;
KVO_NAMED_CONTROLS(KVO_CONTROL_NAME)
#undef KVO_CONTROL_NAME

// Controls of a series, numbered as the window numbers them.
std::string PermissionBox(int number);   // "CheckBox801" to "CheckBox910": bit number - 801
std::string StateBox(int i);             // "chbBiezace1" to 160: a state bit on "Bieżące"
std::string EventStateBox(int i);        // "CheckBox1" to 160: a state bit of the shown event
std::string EventStateLabel(int i);      // "zdLabel1" to 160: its name
std::string PpzButton(int i);            // "btnPPZ1" to 10: start PPZ i
std::string BreakerCloseButton(int i);   // "btnWimpZal1" to 10: impulse close of breaker i
std::string BreakerOpenButton(int i);    // "btnWimpWyl1" to 10: impulse open of breaker i
// The rate, parity and address of port 1 or 2, and their labels.
std::string PortRate(int port);          // "Port1_bps"
std::string PortParity(int port);        // "Port1_par"
std::string PortAddress(int port);       // "Port1_adr"
std::string PortRateLabel(int port);     // "lbPort1_bps"
std::string PortParityLabel(int port);   // "lbPort1_par"
std::string PortAddressLabel(int port);  // "lbPort1_adr"

inline constexpr int FirstPermission = 801;
inline constexpr int LastPermission = 910;
inline constexpr int StateBits = 160;
inline constexpr int CommandSlots = 10;

// Every name above, named and numbered: the window has each of them.
const std::vector<std::string>& AllControlNames();

}  // namespace ctl
