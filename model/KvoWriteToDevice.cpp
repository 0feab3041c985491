// Writing the settings to the controller: the list of changes, the changed registers one by
// one, port 2 and the commit.
#include <algorithm>
#include <array>

#include "model/ControlNames.h"
#include "model/KvoCommands.h"
#include "model/DialogService.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/nastawy.h"
#include "platform/BitTools.h"

namespace {

constexpr std::uint16_t kCommitRegister = 900;
constexpr const char* kNotReadable = "niedostępna";
constexpr const char* kPort2Written = "Zapisano nastawy portu 2";
constexpr const char* kPort2Unknown = " Nie wiadomo, czy zapisano nastawy portu 2";
constexpr const char* kPort2PartlyStored = " Nastawy portu 2 zapisane częściowo";
// What a read-back after a write found.
constexpr const char* kNotKept = "Odczyt kontrolny po zapisie: KVO nie zapisało nastaw: ";
constexpr const char* kHeldAsWritten = "Odczyt kontrolny potwierdził zapis nastaw: ";
constexpr const char* kPort2NotReadBack =
    "Nie udało się odczytać parametrów portu szeregowego 2 po zapisie: nie wiadomo, czy KVO je zapisało";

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

// A port 2 parameter as the list of changes names it, by the caption of its label.
std::string Port2SettingName(const std::string& caption)
{
    return "Port szeregowy 2, " + caption;
}

// The sections of the settings file that the road writes, in order, with their registers.
struct TWrittenSection {
    TKvoSection section;
    int first, last;
    const char* caption;
};
const TWrittenSection kWrittenSections[] = {{secNastawy, 901, 920, "\"Czasy działania\""},
                                            {secZezwolenia, 801, 807, "\"Programowanie działania\""}};

// Names joined so that each reads as one: a port 2 name holds a comma.
std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : "; ") + name;
    return text;
}

// Adds Prefix, the names and a full stop to Lines, when there are names.
void AddNames(std::vector<std::string>& lines, const char* prefix, const std::vector<std::string>& names)
{
    if (!names.empty())
        lines.push_back(prefix + Joined(names) + ".");
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// What the write road sent before it stopped: the settings whose writes the controller
// confirmed, with their registers 801-920, and those of the write it did not confirm. Port 2
// takes its values without the commit.
struct TWriteProgress {
    std::vector<std::string> written;
    std::vector<int> registers;
    std::vector<std::string> port2;  // the port 2 settings among the written
    bool port2Unanswered = false;    // a port 2 write went out without an echo
    std::vector<std::string> unconfirmed;
};

// What the controller holds of the settings written: held as written, held otherwise or left
// without the commit, or not known.
struct TStoredCheck {
    std::vector<std::string> held;
    std::vector<std::string> lost;
    bool unknown = false;
    bool uncommitted = false;  // the commit was not carried out

    TSettingsWriteOutcome Outcome() const
    {
        if (unknown)
            return TSettingsWriteOutcome::Unknown;
        if (lost.empty() && !uncommitted)
            return TSettingsWriteOutcome::Stored;
        return held.empty() ? TSettingsWriteOutcome::NotStored : TSettingsWriteOutcome::PartlyStored;
    }
};

namespace {

// The road stopped before its commit took effect: port 2 holds what it confirmed and perhaps
// what it left unanswered; the other settings written are not stored, and once port 2 makes
// the outcome partial or not known they are named so.
TSettingsWriteOutcome UncommittedOutcome(const TWriteProgress& progress, std::vector<std::string>& details)
{
    TStoredCheck check;
    check.held = progress.port2;
    check.unknown = progress.port2Unanswered;
    check.uncommitted = true;
    for (const std::string& name : progress.written)
        if (!Contains(progress.port2, name))
            check.lost.push_back(name);
    const TSettingsWriteOutcome outcome = check.Outcome();
    if (outcome != TSettingsWriteOutcome::NotStored)
        AddNames(details, "Bez zatwierdzenia KVO nie zapisało nastaw: ", check.lost);
    return outcome;
}

}  // namespace

bool TKvo::WriteSettingsToDevice(std::string& err)
{
    bool ok = true;
    std::string stepStatus;
    err.clear();
    WriteAll = false;
    WriteOutcome = TSettingsWriteOutcome::NotStored;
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

    // From the first write on, a failure also says what the controller holds by then.
    const bool writing = ok;
    TWriteProgress progress;
    for (const TWrittenSection& section : kWrittenSections) {
        if (!ok || !SectionsInFile[section.section])
            continue;
        View.Log(std::string("Zapis nastaw ") + section.caption);
        ok = WriteChangedRegisters(section.first, section.last, progress);
        if (ok) {
            View.Log(std::string("Zapisano nastawy ") + section.caption);
        } else {
            err = std::string("Błąd w trakcie zapisu nastaw ") + section.caption;
            stepStatus = "Błąd zapisu nastaw";
        }
    }
    if (ok && port2)
        ok = WritePort2Settings(err, &progress);
    std::vector<std::string> details;
    if (writing && !ok) {
        // Nothing was committed, whatever a lost answer left in the registers.
        if (progress.written.empty())
            details.push_back("Przed błędem nie zapisano do KVO żadnej nastawy.");
        AddNames(details, "Zapisano do KVO przed błędem: ", progress.written);
        AddNames(details, "KVO nie potwierdziło zapisu: ", progress.unconfirmed);
        details.push_back("Polecenie zatwierdzenia nastaw nie zostało wysłane.");
        WriteOutcome = UncommittedOutcome(progress, details);
    }
    if (ok) {
        const TWriteOutcome commit = WriteRegister(*link_, kCommitRegister, 1);
        if (commit == TWriteOutcome::Confirmed) {
            // Committed settings count as stored only when the controller gives them back.
            ok = CheckStoredSettings(progress, err, details);
            if (!ok)
                stepStatus = "Błąd zapisu nastaw";
        } else if (commit == TWriteOutcome::Failed) {
            ok = false;
            err = "Błąd zapisu polecenia zatwierdzenia nastaw";
            AddNames(details, "Zapisano do KVO przed błędem: ", progress.written);
            details.push_back("KVO odrzuciło polecenie zatwierdzenia nastaw.");
            WriteOutcome = UncommittedOutcome(progress, details);
        } else {
            ok = false;
            WriteOutcome = TSettingsWriteOutcome::Unknown;
            err = "Brak odpowiedzi na polecenie zatwierdzenia nastaw: nie wiadomo, czy KVO je wykonało";
            AddNames(details, "KVO potwierdziło zapis: ", progress.written);
        }
    }

    if (ok) {
        WriteOutcome = TSettingsWriteOutcome::Stored;
        // Port 2 is said to be written once the read-back has shown it.
        if (!progress.port2.empty())
            View.Log(kPort2Written);
        View.SetStatusText(1, "Zapisano nastawy");
        View.Log("Pomyślnie zapisano nastawy do KVO");
        return true;
    }
    switch (WriteOutcome) {
    case TSettingsWriteOutcome::PartlyStored:
        View.SetStatusText(1, "Nastawy zapisane częściowo");
        View.Log(err + ";Nastawy zostały zapisane do KVO tylko częściowo");
        break;
    case TSettingsWriteOutcome::Unknown:
        // Before the commit only a port 2 write can leave it unknown.
        View.SetStatusText(1, progress.port2Unanswered ? kPort2Unknown : "Nie wiadomo, czy zapisano nastawy");
        View.Log(err + ";Nie wiadomo, czy nastawy zostały zapisane do KVO");
        break;
    default:
        View.SetStatusText(1, stepStatus);
        View.Log(err + ";Nastawy nie zostały zapisane do KVO");
        break;
    }
    for (const std::string& detail : details) {
        View.Log(detail);
        err += "\r\n" + detail;
    }
    View.Dialogs().Beep();
    return false;
}

bool TKvo::WriteChangedRegisters(int first, int last, TWriteProgress& progress)
{
    const TSettingsImage* device = WriteAll ? nullptr : &DeviceImage;
    for (int reg = first; reg <= last; ++reg) {
        const std::uint16_t value = SettingsImage[Index(reg)];
        if (!WriteAll && DeviceImage[Index(reg)] == value)
            continue;
        std::vector<std::string> names = ChangedSettingNames(reg, device);
        if (!link_->Write(static_cast<std::uint16_t>(reg), value)) {
            progress.unconfirmed = std::move(names);
            return false;
        }
        progress.written.insert(progress.written.end(), names.begin(), names.end());
        progress.registers.push_back(reg);
    }
    return true;
}

bool TKvo::CheckStoredSettings(const TWriteProgress& progress, std::string& err,
                               std::vector<std::string>& details)
{
    const std::string committed = "Polecenie zatwierdzenia nastaw zostało wysłane i KVO je potwierdziło.";
    WriteOutcome = TSettingsWriteOutcome::Unknown;
    TSettingsImage stored{};
    if (!ReadSettingsBlock(stored)) {
        err = "Nie udało się odczytać nastaw po zapisie: nie wiadomo, czy KVO je zapisało";
        AddNames(details, "KVO potwierdziło zapis: ", progress.written);
        details.push_back(committed);
        return false;
    }
    TStoredCheck check;
    const TSettingsImage* device = WriteAll ? nullptr : &DeviceImage;
    for (const TWrittenSection& section : kWrittenSections) {
        for (int reg = section.first; SectionsInFile[section.section] && reg <= section.last; ++reg) {
            std::vector<std::string> lost;
            if (stored[Index(reg)] != SettingsImage[Index(reg)])
                lost = ChangedSettingNames(reg, &stored);
            check.lost.insert(check.lost.end(), lost.begin(), lost.end());
            if (std::find(progress.registers.begin(), progress.registers.end(), reg) == progress.registers.end())
                continue;
            for (const std::string& name : ChangedSettingNames(reg, device))
                if (!Contains(lost, name))
                    check.held.push_back(name);
        }
    }
    const bool port2Read = progress.port2.empty() || CheckStoredPort2(check);
    if (check.lost.empty() && port2Read)
        return true;
    AddNames(details, kHeldAsWritten, check.held);
    if (!check.lost.empty()) {
        err = kNotKept + Joined(check.lost);
        WriteOutcome = check.Outcome();
        if (!port2Read)
            details.push_back(kPort2NotReadBack + std::string("."));
    } else {
        err = kPort2NotReadBack;
    }
    details.push_back(committed);
    return false;
}

bool TKvo::CheckStoredPort2(TStoredCheck& check)
{
    std::vector<std::string> unchecked;
    for (const Port2Param& param : kPort2Params) {
        if (!Features[param.writeFeature])
            continue;
        const std::string name = Port2SettingName(View.ControlText(param.label(2)));
        if (!Features[param.readFeature]) {
            unchecked.push_back(name);
            continue;
        }
        std::array<std::uint16_t, 1> word{};
        if (!link_->Read(param.readRegister, 1, word))
            return false;
        (word[0] == param.value(Port2Conf) ? check.held : check.lost).push_back(name);
    }
    if (unchecked.size() == 1)
        View.Log("Nie sprawdzono, czy KVO zapisało nastawę " + unchecked.front() +
                 ": ta wersja KVO nie pozwala jej odczytać");
    else if (!unchecked.empty())
        View.Log("Nie sprawdzono, czy KVO zapisało nastawy " + Joined(unchecked) +
                 ": ta wersja KVO nie pozwala ich odczytać");
    return true;
}

bool TKvo::ListChangesBeforeWrite(std::vector<TDiffObj>& rows, std::string& err)
{
    rows.clear();
    DeviceImage.fill(0);
    // A version that does not read the controller's settings first writes every register.
    WriteAll = !Features[feature::ReadBeforeWrite] && !Features[feature::ReadBeforeWrite2];
    if (!WriteAll && !ReadSettingsBlock(DeviceImage)) {
        err = "Nie udało się odczytać aktualnych nastaw";
        return false;
    }
    const TSettingsImage* device = WriteAll ? nullptr : &DeviceImage;
    for (const TWrittenSection& section : kWrittenSections)
        for (int reg = section.first; SectionsInFile[section.section] && reg <= section.last; ++reg)
            CompareRegister(reg, device, rows);
    if (Features[feature::Port2Write] && View.ControlChecked(ctl::port2_zapis_z_nastawami))
        return ComparePort2Settings(rows, err);
    return true;
}

void TKvo::CompareRegister(int reg, const TSettingsImage* device, std::vector<TDiffObj>& rows) const
{
    const int i = Index(reg);
    if (reg > 900) {
        const int row = reg - 900;
        if (!device || (*device)[i] != SettingsImage[i])
            rows.push_back({View.GridCell(0, row), device ? TimeText(row, (*device)[i]) : kNotReadable,
                            TimeText(row, SettingsImage[i])});
        return;
    }
    for (int bit = 0; bit < 16; ++bit) {
        const int number = ctl::FirstPermission + i * 16 + bit;
        if (number > ctl::LastPermission)
            break;
        const std::uint16_t mask = BitMask(bit);
        const bool set = (SettingsImage[i] & mask) != 0;
        const bool held = device && ((*device)[i] & mask) != 0;
        if (device && held == set)
            continue;
        // Every bit that will change is listed, a box that does not show its caption by number.
        const std::string box = ctl::PermissionBox(number);
        std::string name = View.ControlText(box);
        if (name.empty() || !View.ControlVisible(box))
            name = "Zezwolenie " + std::to_string(number);
        rows.push_back({name, device ? OnOffText(held) : kNotReadable, OnOffText(set)});
    }
}

std::vector<std::string> TKvo::ChangedSettingNames(int reg, const TSettingsImage* device) const
{
    std::vector<TDiffObj> rows;
    CompareRegister(reg, device, rows);
    std::vector<std::string> names;
    for (const TDiffObj& row : rows)
        if (!row.Name.empty())
            names.push_back(row.Name);
    // A time row without a name, or bits of no setting.
    if (names.empty())
        names.push_back(reg > 900 ? "nastawa nr " + std::to_string(reg - 900) : "rejestr " + std::to_string(reg));
    return names;
}

bool TKvo::ComparePort2Settings(std::vector<TDiffObj>& rows, std::string& err)
{
    for (const Port2Param& param : kPort2Params) {
        if (!Features[param.writeFeature])
            continue;
        const std::string caption = View.ControlText(param.label(2));
        const std::string name = Port2SettingName(caption);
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

bool TKvo::WritePort2Settings(std::string& err, TWriteProgress* road)
{
    WriteOutcome = TSettingsWriteOutcome::NotStored;
    std::array<std::uint16_t, 1> word{};
    if (!link_->Read(1294, 1, word)) {
        View.SetStatusText(1, " Błąd zapisu");
        err = "Brak komunikacji z urządzeniem";
        return false;
    }
    TWriteProgress own;
    TWriteProgress& progress = road ? *road : own;
    bool any = false;
    for (const Port2Param& param : kPort2Params) {
        if (!Features[param.writeFeature])
            continue;
        any = true;
        const std::string name = Port2SettingName(View.ControlText(param.label(2)));
        const TWriteOutcome written = WriteRegister(*link_, param.writeRegister, param.value(Port2Conf));
        if (written != TWriteOutcome::Confirmed) {
            progress.unconfirmed = {name};
            progress.port2Unanswered = written == TWriteOutcome::Unknown;
            // Port 2 keeps what it confirmed before, without a commit.
            TStoredCheck check;
            check.held = progress.port2;
            check.lost = {name};
            check.unknown = progress.port2Unanswered;
            WriteOutcome = check.Outcome();
            if (written == TWriteOutcome::Failed) {
                View.SetStatusText(1, WriteOutcome == TSettingsWriteOutcome::PartlyStored ? kPort2PartlyStored
                                                                                          : " Błąd zapisu");
                err = "Błąd zapisu parametrów portu szeregowego 2";
            } else {
                View.SetStatusText(1, kPort2Unknown);
                err = "Brak odpowiedzi na zapis parametrów portu szeregowego 2: nie wiadomo, czy KVO zapisało " +
                      name;
            }
            if (!road && !progress.written.empty())
                err += "\r\nZapisano do KVO przed błędem: " + Joined(progress.written) + ".";
            return false;
        }
        progress.written.push_back(name);
        progress.port2.push_back(name);
    }
    WriteOutcome = TSettingsWriteOutcome::Stored;
    // The road reads port 2 back after its commit and says what it found; the button at once.
    if (!any || road)
        return true;
    TStoredCheck check;
    if (!CheckStoredPort2(check)) {
        WriteOutcome = TSettingsWriteOutcome::Unknown;
        View.SetStatusText(1, kPort2Unknown);
        err = kPort2NotReadBack;
        return false;
    }
    WriteOutcome = check.Outcome();
    if (WriteOutcome != TSettingsWriteOutcome::Stored) {
        View.SetStatusText(1, WriteOutcome == TSettingsWriteOutcome::NotStored ? " Błąd zapisu" : kPort2PartlyStored);
        err = kNotKept + Joined(check.lost);
        if (!check.held.empty())
            err += "\r\n" + (kHeldAsWritten + Joined(check.held)) + ".";
        return false;
    }
    View.SetStatusText(1, kPort2Written);
    View.Log(kPort2Written);
    return true;
}
