// Writing the settings to the controller: the list of changes, the changed registers one by
// one, port 2 and the commit.
#include <array>

#include "model/ControlNames.h"
#include "model/DialogService.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/nastawy.h"
#include "platform/BitTools.h"

namespace {

constexpr std::uint16_t kCommitRegister = 900;
constexpr const char* kNotReadable = "niedostępna";

int Index(int reg)
{
    return reg - SettingsFirstRegister;
}

// A grid row as the grid shows it: rows 6 and 8 hold the register, the others ten times it.
std::string TimeText(int row, std::uint16_t value)
{
    return std::to_string(row == 6 || row == 8 ? value : value * 10);
}

const char* OnOffText(bool set)
{
    return set ? "zał" : "wył";
}

// A port 2 code as text, or Prefix and the code when the code is unknown.
std::string CodeText(bool (*toText)(std::uint16_t, std::string&), std::uint16_t code,
                     const char* prefix)
{
    std::string text;
    return toText(code, text) ? text : prefix + std::to_string(code);
}

// A port 2 parameter: the features that let it be written and read, its registers, its label
// and its text.
struct Port2Param {
    int writeFeature;
    int readFeature;
    std::uint16_t readRegister;
    std::uint16_t writeRegister;
    std::string (*label)(int port);
    std::uint16_t (*value)(const TComPortConf& conf);
    // The value as text; Model tells the model's value from the controller's.
    std::string (*text)(std::uint16_t value, bool model);
};

const Port2Param kPort2Params[] = {
    {feature::Port2WriteRate, feature::Port2ReadRate, 1285, 891, ctl::PortRateLabel,
     [](const TComPortConf& c) { return c.BaudCode; },
     [](std::uint16_t v, bool model) { return CodeText(BaudCodeToStr, v, model ? "kod=" : "Kod="); }},
    {feature::Port2WriteParity, feature::Port2ReadParity, 1286, 892, ctl::PortParityLabel,
     [](const TComPortConf& c) { return c.ParityCode; },
     [](std::uint16_t v, bool) { return CodeText(ParityCodeToStr, v, "Kod="); }},
    {feature::Port2WriteAddress, feature::Port2ReadAddress, 1294, 1274, ctl::PortAddressLabel,
     [](const TComPortConf& c) { return static_cast<std::uint16_t>(c.Address); },
     [](std::uint16_t v, bool) { return std::to_string(v); }},
};

}  // namespace

bool TKvo::WriteSettingsToDevice(std::string& err)
{
    bool ok = true;
    std::string stepStatus;
    err.clear();
    WriteAll = false;
    SettingsImage.fill(0);
    View.Log("Zapis nastaw do KVO: ");
    if (!Loaded) {
        err = "Błąd: nie otwarto pliku nastaw. Najpierw otwórz właściwy plik nastaw";
        return false;
    }
    std::int32_t deviceSerial = 0;
    if (!Connect(err, deviceSerial, false))
        return false;
    if (deviceSerial != SerialNumber) {
        const std::string question =
            "Nr fabryczny w pliku nastaw (" + std::to_string(SerialNumber) +
            ") nie zgadza się z numerem fabrycznym automatu (" + std::to_string(deviceSerial) +
            ")\r\nCzy na pewno chcesz przesłać nastawy z automatu o innym numerze fabrycznym ?";
        if (View.Dialogs().MessageBox(question, "Uwaga!!!", TMsgButtons::YesNo) != TMsgResult::Yes) {
            err.clear();
            return false;
        }
    }
    UpdateFeatures();
    const bool times = SectionsInFile[secNastawy];
    const bool permissions = SectionsInFile[secZezwolenia];
    const bool port2 = Features[feature::Port2Write] && View.ControlChecked(ctl::port2_zapis_z_nastawami);

    // Verification: the tabs into the settings image.
    const struct {
        bool present;
        bool (TKvo::*collect)(std::string&);
        const char* tab;
    } checks[] = {{times, &TKvo::TimesFromGrid, ctl::tsCzasy},
                  {permissions, &TKvo::PermissionsFromCheckBoxes, ctl::tsPrgDzialania},
                  {port2, &TKvo::GetPort2Settings, ctl::TsPorty}};
    for (const auto& check : checks) {
        if (!ok || !check.present)
            continue;
        ok = (this->*check.collect)(err);
        View.Log("Weryfikacja ustawień \"" + View.ControlText(check.tab) + "\": " + (ok ? "OK" : "Błąd"));
    }

    if (ok) {
        // Without the controller's current values nothing is written.
        std::vector<TDiffObj> rows;
        ok = ListChangesBeforeWrite(rows, err);
        if (ok && !View.ShowChanges(rows)) {
            ok = false;
            err = "Anulowano polecenie zapisu";
            View.Log(err);
        }
    }

    const struct {
        bool present;
        int first, last;
        const char* caption;
    } sections[] = {{times, 901, 920, "\"Czasy działania\""},
                    {permissions, 801, 807, "\"Programowanie działania\""}};
    for (const auto& section : sections) {
        if (!ok || !section.present)
            continue;
        View.Log(std::string("Zapis nastaw ") + section.caption);
        ok = WriteChangedRegisters(section.first, section.last);
        if (ok) {
            View.Log(std::string("Zapisano nastawy ") + section.caption);
        } else {
            err = std::string("Błąd w trakcie zapisu nastaw ") + section.caption;
            stepStatus = "Błąd zapisu nastaw";
        }
    }
    if (ok && port2)
        ok = WritePort2Settings(err);
    if (ok) {
        ok = link_->Write(kCommitRegister, 1);
        if (!ok)
            err = "Błąd zapisu polecenia zatwierdzenia nastaw";
    }

    if (ok) {
        View.SetStatusText(1, "Zapisano nastawy");
        View.Log("Pomyślnie zapisano nastawy do KVO");
    } else {
        View.SetStatusText(1, stepStatus);
        View.Log(err + ";Nastawy nie zostały zapisane do KVO");
        View.Dialogs().Beep();
    }
    return ok;
}

bool TKvo::WriteChangedRegisters(int first, int last)
{
    for (int reg = first; reg <= last; ++reg) {
        const std::uint16_t value = SettingsImage[Index(reg)];
        if ((WriteAll || DeviceImage[Index(reg)] != value) &&
            !link_->Write(static_cast<std::uint16_t>(reg), value))
            return false;
    }
    return true;
}

bool TKvo::ListChangesBeforeWrite(std::vector<TDiffObj>& rows, std::string& err)
{
    rows.clear();
    DeviceImage.fill(0);
    // A version that does not read the controller's settings first writes every register.
    WriteAll = !Features[feature::ReadBeforeWrite] && !Features[feature::ReadBeforeWrite2];
    if (!WriteAll && !link_->Read(SettingsFirstRegister, SettingsRegisterCount, DeviceImage)) {
        err = "Nie udało się odczytać aktualnych nastaw";
        return false;
    }
    if (SectionsInFile[secNastawy])
        CompareTimes(rows);
    if (SectionsInFile[secZezwolenia])
        ComparePermissionBits(rows);
    if (Features[feature::Port2Write] && View.ControlChecked(ctl::port2_zapis_z_nastawami))
        return ComparePort2Settings(rows, err);
    return true;
}

void TKvo::CompareTimes(std::vector<TDiffObj>& rows) const
{
    for (int row = 1; row <= 20; ++row) {
        const int i = Index(900 + row);
        if (!WriteAll && DeviceImage[i] == SettingsImage[i])
            continue;
        rows.push_back({View.GridCell(0, row), WriteAll ? kNotReadable : TimeText(row, DeviceImage[i]),
                        TimeText(row, SettingsImage[i])});
    }
}

void TKvo::ComparePermissionBits(std::vector<TDiffObj>& rows) const
{
    for (int number = ctl::FirstPermission; number <= ctl::LastPermission; ++number) {
        const int n = number - ctl::FirstPermission;
        const std::uint16_t mask = BitMask(n % 16);
        const bool device = (DeviceImage[n / 16] & mask) != 0;
        const bool set = (SettingsImage[n / 16] & mask) != 0;
        if (!WriteAll && device == set)
            continue;
        // Every bit that will change is listed, a box that does not show its caption by number.
        const std::string box = ctl::PermissionBox(number);
        std::string name = View.ControlText(box);
        if (name.empty() || !View.ControlVisible(box))
            name = "Zezwolenie " + std::to_string(number);
        rows.push_back({name, WriteAll ? kNotReadable : OnOffText(device), OnOffText(set)});
    }
}

bool TKvo::ComparePort2Settings(std::vector<TDiffObj>& rows, std::string& err)
{
    for (const Port2Param& param : kPort2Params) {
        if (!Features[param.writeFeature])
            continue;
        const std::string caption = View.ControlText(param.label(2));
        const std::string name = "Port szeregowy 2, " + caption;
        const std::uint16_t value = param.value(Port2Conf);
        if (!Features[param.readFeature]) {
            rows.push_back({name, kNotReadable, param.text(value, true)});
            continue;
        }
        std::array<std::uint16_t, 1> word{};
        if (!link_->Read(param.readRegister, 1, word)) {
            err = "Port szeregowy 2, błąd odczytu aktualnej nastawy " + caption;
            if (param.writeFeature == feature::Port2WriteRate)
                View.Log(err);
            return false;
        }
        if (word[0] != value)
            rows.push_back({name, param.text(word[0], false), param.text(value, true)});
    }
    return true;
}

bool TKvo::WritePort2Settings(std::string& err)
{
    std::array<std::uint16_t, 1> word{};
    if (!link_->Read(1294, 1, word)) {
        View.SetStatusText(1, " Błąd zapisu");
        err = "Brak komunikacji z urządzeniem";
        return false;
    }
    bool any = false;
    for (const Port2Param& param : kPort2Params) {
        if (!Features[param.writeFeature])
            continue;
        any = true;
        if (!link_->Write(param.writeRegister, param.value(Port2Conf))) {
            View.SetStatusText(1, " Błąd zapisu");
            err = "Błąd zapisu parametrów portu szeregowego 2";
            return false;
        }
    }
    if (any) {
        View.SetStatusText(1, "Zapisano nastawy portu 2");
        View.Log("Zapisano nastawy portu 2");
    }
    return true;
}
