// Connecting to the controller and reading its settings.
#include <array>

#include <fmt/printf.h>

#include "model/ControlNames.h"
#include "model/DialogService.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/nastawy.h"
#include "device/MdbComp.h"

namespace {

// Joins messages with CR LF so several failures of one read reach the caller together, and logs
// each one as it is added.
void AddError(IKvoView& view, std::string& err, const std::string& text)
{
    if (!err.empty())
        err += "\r\n";
    err += text;
    view.Log(text);
}

// A port 2 register that a version can read: where its value goes, its text in the tab and
// what its failure says.
struct Port2Read {
    int feature;
    std::uint16_t reg;
    // control names the tab's control for a port number; store puts the register value into a conf
    // and returns the text to show.
    std::string (*control)(int port);
    std::string (*store)(TComPortConf& conf, std::uint16_t value);
    const char* failure;
};

// One entry per port 2 register, read in this order; ReadSettingsFromDevice skips an entry whose
// feature the version lacks.
const Port2Read kPort2Reads[] = {
    {feature::Port2ReadRate, 1285, ctl::PortRate,
     [](TComPortConf& conf, std::uint16_t value) {
         std::string text;
         BaudCodeToStr(value, text);
         conf.BaudCode = value;
         return text;
     },
     "Nieudana próba odczytu parametrów Portu szeregowego 2 (Bity na sekundę)"},
    {feature::Port2ReadParity, 1286, ctl::PortParity,
     [](TComPortConf& conf, std::uint16_t value) {
         std::string text;
         ParityCodeToStr(value, text);
         conf.ParityCode = value;
         return text;
     },
     "Nieudana próba odczytu paremetrów portu szeregowego 2 (Parzystość)"},
    {feature::Port2ReadAddress, 1294, ctl::PortAddress,
     [](TComPortConf& conf, std::uint16_t value) {
         // Address 0 is shown and kept as 1; any other value as it is.
         const std::uint16_t address = value < 1 ? 1 : value;
         conf.Address = static_cast<std::uint8_t>(address);
         return std::to_string(address);
     },
     "Nieudana próba odczytu parametrów portu szeregowego 2 (Adres urządzenia)"},
};

}  // namespace

bool TKvo::ReadPasswords()
{
    std::array<std::uint16_t, 2> words{};
    // Admin password at register 879, operator at 880; a failed read keeps the old values but
    // marks them unread.
    const bool ok = link_->Read(879, 2, words);
    if (ok) {
        AdminPassword = words[0];
        OperatorPassword = words[1];
    }
    PasswordsRead = ok;
    View.UpdateLoginControls();
    return ok;
}

void TKvo::ApplyPcPortSettings()
{
    link_->ApplyPcPortSettings({View.ControlText(ctl::PortPC_COM), View.ControlText(ctl::PortPC_rate),
                                View.ControlText(ctl::PortPC_parity),
                                View.ControlText(ctl::PortPC_StopBits),
                                View.ControlText(ctl::PortPC_Adr)});
}

// The port's name, rate and parity are taken before the PC settings are applied, so a change
// closes and reopens the port while an unchanged open port stays open. An open error is only
// logged; err is left for Connect to fill.
bool TKvo::OpenPort(std::string&)
{
    TMdb& mdb = link_->Mdb();
    const std::string name = mdb.ComString();
    const TBaudRate rate = mdb.BaudRate();
    const TParity parity = mdb.Parity();
    ApplyPcPortSettings();
    const bool changed = mdb.ComString() != name || mdb.BaudRate() != rate || mdb.Parity() != parity;
    if (changed && mdb.Active())
        mdb.Close();
    if (!mdb.Active()) {
        mdb.Open();
        if (!mdb.Active() && !mdb.OpenError().empty())
            View.Log(mdb.OpenError());
    }
    const bool result = mdb.Active();
    // A port that closed under a connected model ends the connection.
    if (!result && Connected) {
        SetConnected(false);
        View.Log("Utrata połączenia");
    }
    return result;
}

bool TKvo::Connect(std::string& err, std::int32_t& serial, bool load)
{
    err.clear();
    const bool was = Connected;
    if (!was)
        View.Log("Łączenie z KVO");
    if (!OpenPort(err)) {
        if (err.empty())
            err = "Nieudana próba otwarcia portu szeregowego";
        View.Log("nie połączono: " + err);
        return false;
    }
    // The connection stands only when the settings block and its serial number were read; load is
    // passed on to loading the settings file of that serial.
    SetConnected(ReadDeviceSerialNumber(err, serial, load));
    // Only a transition is logged: staying connected logs nothing.
    if (!was && !Connected)
        View.Log("Brak połączenia: " + err);
    else if (was && !Connected)
        View.Log("Utrata połączenia");
    else if (!was && Connected)
        View.Log("Połączono");
    View.ShowConnectionState();
    return Connected;
}

bool TKvo::ReadSettingsBlock(TSettingsImage& block)
{
    return link_->Read(SettingsFirstRegister, SettingsRegisterCount, block);
}

bool TKvo::ReadDeviceSerialNumber(std::string& err, std::int32_t& serial, bool load)
{
    TMdb& mdb = link_->Mdb();
    if (!mdb.Active()) {
        err = "Port " + mdb.ComString() + " nie jest połączony";
        return false;
    }
    TSettingsImage block{};
    // Both the read and the link's last result must succeed; either failure is reported as a
    // timeout.
    if (!ReadSettingsBlock(block) || !mdb.LastResult()) {
        err = "Przekroczony czas oczekiwania (TimeOut)";
        return false;
    }
    // The block starts at SettingsFirstRegister, so registers 898 (serial) and 899 (year) are read
    // as offsets into it.
    serial = block[898 - SettingsFirstRegister];
    DeviceSerialNumber = serial;
    DeviceYear = block[899 - SettingsFirstRegister];
    if (load)
        AcceptDeviceSerialNumber(serial);
    ShowYearOfProduction();
    return true;
}

void TKvo::ShowYearOfProduction()
{
    // Only the year of the controller the loaded settings file belongs to, or of the controller
    // itself when no file is loaded.
    const bool own = DeviceSerialNumber > 0 && (!IsLoaded() || DeviceSerialNumber == SerialNumber);
    View.SetControlText(ctl::EditRokProd, own ? std::to_string(DeviceYear) : "####");
}

void TKvo::AcceptDeviceSerialNumber(std::int32_t serial)
{
    std::string err;
    if (!LoadSettingsForSerial(serial, err))
        View.Dialogs().MessageBox(err, "Błąd", TMsgButtons::Ok);
}

bool TKvo::FindSettingsFile(std::int32_t serial, std::string& err, std::string& fileName)
{
    // err is preset to the not-found message so an empty search returns it; one file is taken as
    // it is, among several the user picks, and a cancel fails with its own message.
    err = fmt::sprintf("Nie znaleziono pliku nastaw dla numeru %d", serial);
    const std::vector<std::string> found = link_->SettingsFiles(serial);
    if (found.empty())
        return false;
    bool result = true;
    if (found.size() == 1) {
        fileName = found.front();
    } else if (!View.ChooseSettingsFile(found, FileName(), fileName)) {
        err = "Anulowano odczyt plilu nastaw";
        result = false;
    }
    // The open dialog's name is set whether the choice succeeded or not.
    View.SetOpenDialogFileName(fileName);
    return result;
}

bool TKvo::LoadSettingsForSerial(std::int32_t serial, std::string& err)
{
    // A file already loaded for this serial is kept; otherwise the current file name is offered
    // only when the serial matches.
    if (serial == SerialNumber && Loaded)
        return true;
    std::string fileName = serial == SerialNumber ? FileName() : std::string();
    if (!FindSettingsFile(serial, err, fileName)) {
        View.Log(err);
        return false;
    }
    const bool ok = LoadFromFile(fileName, err);
    if (ok) {
        SerialNumber = serial;
        // Held events of another controller are dropped, so the event list does not show them
        // beside settings of a different serial.
        if (HasEvents() && EventsSerialNumber != serial) {
            View.ClearEventList();
            SetHasEvents(false);
            EventsSerialNumber = 0;
        }
    }
    View.UpdateViewForDeviceType();
    return ok;
}

void TKvo::SetConnected(bool value)
{
    // Only a real change acts: it drives the poll timer and drops the passwords and state reads,
    // which must be read again under the new link state.
    if (value == Connected)
        return;
    Connected = value;
    View.ShowConnectionState();
    View.SetPollTimer(Connected);
    PasswordsRead = false;
    CurrentStateValid = false;
    StateWordsValid = false;
    // The state tabs show the dropped reads at once, as a failed poll does.
    ShowCurrentState();
    UpdateControlPanel();
}

void TKvo::SettingsReadFrom(std::int32_t serial)
{
    // A controller of the file's own serial number keeps the target as it is.
    if (!Loaded || serial == SerialNumber)
        return;
    SerialNumber = serial;
    // Only serials 1 to 999 get a new file name to offer; others pass an empty name.
    const bool named = serial >= 1 && serial <= 999;
    saveTarget_.ReadFrom(serial, link_->SettingsFiles(serial), named ? link_->NewSettingsFile(serial) : std::string());
    View.SetControlText(ctl::EditNrFabr, FormatDeviceNumber(SerialNumber));
    ShowYearOfProduction();
}

bool TKvo::ReadSettingsFromDevice(std::string& err)
{
    std::int32_t serial = 0;
    if (!Connect(err, serial, true))
        return false;
    err.clear();
    View.Log("Odczyt nastaw...");
    TSettingsImage block{};
    const bool blockRead = ReadSettingsBlock(block);
    bool ok = blockRead;
    if (!blockRead) {
        AddError(View, err, "Błąd odczytu nastaw");
    } else {
        // SettingsImage is replaced only by a whole block that was read successfully.
        SettingsImage = block;
        ShowTimes();
        ShowProgramBits();
        SettingsReadFrom(serial);
    }
    // Port 2 is shown only when every register the version has was read.
    if (ok && Features[feature::Port2Read]) {
        // Port 2 values are staged in a copy and a text list and applied together only after every
        // read succeeded, so a failed read leaves Port2Conf and the tab unchanged.
        TComPortConf conf = Port2Conf;
        std::vector<std::pair<std::string, std::string>> texts;
        for (const Port2Read& read : kPort2Reads) {
            if (!Features[read.feature])
                continue;
            std::array<std::uint16_t, 1> word{};
            ok = link_->Read(read.reg, 1, word);
            if (!ok) {
                AddError(View, err, read.failure);
                break;
            }
            texts.emplace_back(read.control(2), read.store(conf, word[0]));
        }
        if (ok) {
            Port2Conf = conf;
            for (const auto& [control, text] : texts)
                View.SetControlText(control, text);
        }
    } else if (ok) {
        // A version without port 2 reads shows an empty address.
        View.SetControlText(ctl::PortAddress(2), "");
    }
    if (ok) {
        View.SetStatusText(1, "Odczytano nastawy");
        View.Log("Odczyt nastaw: OK");
    } else if (!blockRead) {
        for (int row = 1; row <= 20; ++row)
            View.SetGridCell(1, row, "");
        View.SetStatusText(1, "Błąd odczytu");
        View.Log("Błąd, nastaw nie odczytano");
    } else {
        AddError(View, err,
                 "Odczytano czasy działania i programowanie działania; parametrów portu szeregowego 2 "
                 "nie odczytano: zakładka \"Porty KVO\" pokazuje wartości sprzed odczytu");
        View.SetStatusText(1, "Odczytano nastawy bez portu 2");
    }
    if (!ok) {
        View.Dialogs().Beep();
        View.Dialogs().ShowMessage(err);
    }
    View.ShowConnectionState();
    return ok;
}

void TKvo::CloseConnection()
{
    if (Connected)
        View.AddText("zamykanie połączenia: OK\n");
    // The port is closed whether or not the model counted itself connected; SetConnected(false)
    // acts only in the first case.
    link_->Mdb().Close();
    View.SetControlChecked(ctl::CheckBox_1, false);
    SetConnected(false);
    View.SetStatusText(0, "Brak połączenia");
    View.SetControlEnabled(ctl::miOpenRzFile, true);
}
