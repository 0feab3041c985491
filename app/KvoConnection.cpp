// Connecting to the controller and reading its settings.
#include <array>
#include <exception>

#include "app/DialogService.h"
#include "app/KvoRoutines.h"
#include "app/KvoView.h"
#include "app/nastawy.h"
#include "device/MdbComp.h"

namespace {

// Messages pile up in err, separated by "\r\n", and each is logged on its own.
void AddError(IKvoView& view, std::string& err, const std::string& text)
{
    if (!err.empty())
        err += "\r\n";
    err += text;
    view.Log(text);
}

}  // namespace

bool TKvo::ReadPasswords()
{
    std::array<std::uint16_t, 2> words{};
    // Two holding registers from 879: the first is the admin password, the second the operator's.
    const bool ok = View.Mdb().ReadHoldingRegisters(View.DeviceAddress(), 879, 2, words);
    if (ok) {
        AdminPassword = words[0];
        OperatorPassword = words[1];
    }
    // A failed read keeps the old password values but marks them unread.
    PasswordsRead = ok;
    View.UpdateLoginControls();
    return ok;
}

bool TKvo::OpenPort(std::string& err)
{
    TMdb& mdb = View.Mdb();
    // The port's parameters before ApplyPcPortSettings, to tell whether it changed them.
    const std::string name = mdb.ComString();
    const TBaudRate rate = mdb.BaudRate();
    const TParity parity = mdb.Parity();
    try {
        View.ApplyPcPortSettings(err);
    } catch (const std::exception& e) {
        err = std::string("Wyjętek w trakcie ustawiania konfiguracji portu szeregowego: ") + e.what();
        return false;
    }
    const bool changed = mdb.ComString() != name || mdb.BaudRate() != rate || mdb.Parity() != parity;
    bool result = false;
    try {
        // A changed port is closed and reopened so the new parameters take effect; an unchanged
        // open port is kept.
        if (changed && mdb.Active())
            mdb.Close();
        if (!mdb.Active())
            mdb.Open();
        result = mdb.Active();
    } catch (const std::exception& e) {
        err = std::string("Wyjątek w trakcie otwierania portu szeregowego: ") + e.what();
        result = false;
    }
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
    // Whether the model was connected before this attempt; it chooses the log line below.
    const bool was = Connected;
    if (!was)
        View.Log("Łączenie z KVO");
    if (!OpenPort(err)) {
        // OpenPort can fail without a message, for example when the port just stays inactive.
        if (err.empty())
            err = "Nieudana próba otwarcia portu szeregowego";
        View.Log("nie połączono: " + err);
        return false;
    }
    // The connection counts as made when the serial number read succeeds.
    SetConnected(ReadDeviceSerialNumber(err, serial, load));
    // Each change gets its own line: not connected to connected logs "Połączono", connected to not
    // "Utrata połączenia"; staying connected logs nothing.
    if (!was && !Connected)
        View.Log("Brak połączenia: " + err);
    else if (was && !Connected)
        View.Log("Utrata połączenia");
    else if (!was && Connected)
        View.Log("Połączono");
    View.ShowConnectionState();
    return Connected;
}

bool TKvo::ReadDeviceSerialNumber(std::string& err, std::int32_t& serial, bool load)
{
    TMdb& mdb = View.Mdb();
    if (!mdb.Active()) {
        err = "Port " + mdb.ComString() + " nie jest połączony";
        return false;
    }
    try {
        TSettingsImage block{};
        // Both the call and the port's last result must succeed.
        const bool ok = mdb.ReadHoldingRegisters(View.DeviceAddress(), SettingsFirstRegister,
                                                 SettingsRegisterCount, block) &&
                        mdb.LastResult();
        if (!ok) {
            err = "Przekroczony czas oczekiwania (TimeOut)";
            return false;
        }
        // Register 898 sits at offset 898 - SettingsFirstRegister in the block read above.
        serial = block[898 - SettingsFirstRegister];
        // Only with load set does the serial number choose and load a settings file.
        if (load)
            AcceptDeviceSerialNumber(serial);
        return true;
    } catch (const std::exception& e) {
        err = std::string("Wyjątek przy próbie odczytu z KVO: ") + e.what();
        return false;
    }
}

void TKvo::AcceptDeviceSerialNumber(std::int32_t serial)
{
    std::string err;
    if (!LoadSettingsForSerial(serial, err))
        View.Dialogs().MessageBox(err, "Błąd", TMsgButtons::Ok);
}

bool TKvo::LoadSettingsForSerial(std::int32_t serial, std::string& err)
{
    // The same controller with its settings loaded needs nothing more.
    if (serial == SerialNumber && Loaded)
        return true;
    // For the same serial number the current file is offered to FindSettingsFile; another serial
    // number starts from an empty name.
    std::string fileName = serial == SerialNumber ? FileName : std::string();
    if (!View.FindSettingsFile(serial, err, fileName)) {
        View.Log(err);
        return false;
    }
    const bool ok = LoadFromFile(fileName, err);
    if (ok) {
        SerialNumber = serial;
        // An event register held for another controller is dropped once this controller's settings
        // load.
        if (HasEvents() && EventsSerialNumber != serial) {
            View.ClearEventList();
            SetHasEvents(false);
            EventsSerialNumber = 0;
        }
    }
    // The view follows the device type whether or not the load succeeded.
    View.UpdateViewForDeviceType();
    return ok;
}

void TKvo::SetConnected(bool value)
{
    // Setting the same value does nothing; a change resets the password and state flags, which
    // belong to the previous link.
    if (value == Connected)
        return;
    Connected = value;
    View.ShowConnectionState();
    View.SetPollTimer(Connected);
    PasswordsRead = false;
    CurrentStateValid = false;
    StateWordsValid = false;
}

bool TKvo::ReadSettingsFromDevice(std::string& err)
{
    std::int32_t serial = 0;
    if (!Connect(err, serial, true))
        return false;
    err.clear();
    View.Log("Odczyt nastaw...");
    TMdb& mdb = View.Mdb();
    const std::uint8_t slave = View.DeviceAddress();
    bool ok = mdb.ReadHoldingRegisters(slave, SettingsFirstRegister, SettingsRegisterCount, SettingsImage);
    if (!ok) {
        AddError(View, err, "Błąd odczytu nastaw");
    } else {
        ShowTimes();
        ShowProgramBits();
    }
    // Features[4] gates the port 2 reads and Features[6], [7] and [8] its rate, parity and
    // address; each read runs only while all before it succeeded, so the first failure stops the
    // rest.
    if (ok && Features[4]) {
        std::array<std::uint16_t, 1> word{};
        if (Features[6]) {
            ok = mdb.ReadHoldingRegisters(slave, 1285, 1, word);
            if (ok) {
                std::string text;
                BaudCodeToStr(word[0], text);
                View.SetControlText("Port2_bps", text);
                Port2Conf.BaudCode = static_cast<std::uint8_t>(word[0]);
            } else {
                AddError(View, err,
                         "Nieudana próba odczytu parametrów Portu szeregowego 2 (Bity na sekundę)");
            }
        }
        if (ok && Features[7]) {
            ok = mdb.ReadHoldingRegisters(slave, 1286, 1, word);
            if (ok) {
                std::string text;
                ParityCodeToStr(word[0], text);
                View.SetControlText("Port2_par", text);
                Port2Conf.ParityCode = static_cast<std::uint8_t>(word[0]);
            } else {
                AddError(View, err,
                         "Nieudana próba odczytu paremetrów portu szeregowego 2 (Parzystość)");
            }
        }
        if (ok && Features[8]) {
            ok = mdb.ReadHoldingRegisters(slave, 1294, 1, word);
            if (ok) {
                // A stored address of 0 is shown and kept as 1.
                const std::uint16_t address = word[0] < 1 ? 1 : word[0];
                View.SetControlText("Port2_adr", std::to_string(address));
                Port2Conf.Address = static_cast<std::uint8_t>(address);
            } else {
                AddError(View, err,
                         "Nieudana próba odczytu parametrów portu szeregowego 2 (Adres urządzenia)");
            }
        }
    } else if (ok) {
        // Without port 2 its address field is emptied.
        View.SetControlText("Port2_adr", "");
    }
    if (ok) {
        View.SetStatusText(1, "Odczytano nastawy");
        View.Log("Odczyt nastaw: OK");
    } else {
        // Column 1 of rows 1 to 20 is blanked even if ShowTimes filled it before a port 2 read
        // failed.
        for (int row = 1; row <= 20; ++row)
            View.SetGridCell(1, row, "");
        View.SetStatusText(1, "Błąd odczytu");
        View.Log("Błąd, nastaw nie odczytano");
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
    // The port is closed whether or not the model counted as connected.
    View.Mdb().Close();
    View.SetControlChecked("CheckBox_1", false);
    // SetConnected also stops the poll timer and drops the cached reads.
    SetConnected(false);
    View.SetStatusText(0, "Brak połączenia");
    View.SetControlEnabled("miOpenRzFile", true);
}
