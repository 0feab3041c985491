// The main window's part of connecting: the PC-port settings, the settings file of a serial
// number and the connect, read and disconnect commands.
#include <QTabWidget>

#include <fmt/printf.h>

#include "app/Form1.h"
#include "app/KvoRoutines.h"
#include "app/frmSelectFileU.h"
#include "app/nastawy.h"
#include "controls/ToolsHB.h"
#include "device/MdbComp.h"
#include "platform/SysUtils.h"

namespace {

struct RateName {
    const char* text;
    TBaudRate rate;
};
constexpr RateName kRates[] = {{"300", TBaudRate::br300},     {"600", TBaudRate::br600},
                               {"1200", TBaudRate::br1200},   {"2400", TBaudRate::br2400},
                               {"4800", TBaudRate::br4800},   {"9600", TBaudRate::br9600},
                               {"19200", TBaudRate::br19200}};

bool EndsWithTxt(const std::string& name)
{
    return name.size() >= 4 && platform::SameText(name.substr(name.size() - 4), ".txt");
}

}  // namespace

void TForm1::SetForms(TfrmDiff* diff, TfrmSelectFile* selectFile, TfrmRepeat* repeat)
{
    frmDiff_ = diff;
    frmSelectFile_ = selectFile;
    frmRepeat_ = repeat;
}

bool TForm1::ApplyPcPortSettings(std::string&)
{
    mdb_->SetComString(ControlText("PortPC_COM"));
    const std::string rate = ControlText("PortPC_rate");
    for (const RateName& r : kRates)
        if (rate == r.text)
            mdb_->SetBaudRate(r.rate);
    const std::string parity = ControlText("PortPC_parity");
    if (parity == "Brak")
        mdb_->SetParity(TParity::prNone);
    else if (parity == "Nieparzysta")
        mdb_->SetParity(TParity::prOdd);
    else if (parity == "Parzysta")
        mdb_->SetParity(TParity::prEven);
    const std::string stopBits = ControlText("PortPC_StopBits");
    if (stopBits == "1")
        mdb_->SetStopBits(TStopBits::sbOneStopBit);
    else if (stopBits == "2")
        mdb_->SetStopBits(TStopBits::sbTwoStopBits);
    const std::string address = ControlText("PortPC_Adr");
    int value = 0;
    if (!address.empty() && platform::TryStrToInt(address, value) && value >= 1 && value <= 247)
        deviceAddress_ = static_cast<std::uint8_t>(value);
    return true;
}

bool TForm1::FindSettingsFile(int serial, std::string& err, std::string& fileName)
{
    err = fmt::sprintf("Nie znaleziono pliku nastaw dla numeru %d", serial);
    std::string dir = options_.programDir;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::vector<std::string> names;
    ListFiles(dir, "*.txt", names, faAnyFile);
    std::vector<std::string> found;
    for (const std::string& name : names)
        if (EndsWithTxt(name) && FileNameMatchesDeviceNumber(name, serial))
            found.push_back(dir + name);
    if (found.empty())
        return false;
    bool result = true;
    if (found.size() == 1) {
        fileName = found.front();
    } else {
        frmSelectFile_->Clear();
        for (const std::string& name : found)
            frmSelectFile_->AddFile(name);
        frmSelectFile_->SelectFile(kvo_->FileName);
        if (frmSelectFile_->Execute()) {
            fileName = frmSelectFile_->FileName();
        } else {
            err = "Anulowano odczyt plilu nastaw";
            result = false;
        }
    }
    SetOpenDialogFileName(fileName);
    return result;
}

void TForm1::miConnectClick()
{
    CloseConnection();
    std::string err;
    std::int32_t serial = 0;
    if (!kvo_->Connect(err, serial, true))
        dialogs_.ShowMessage(err);
}

void TForm1::N1Click()
{
    SetStatusText(1, "");
    std::string err;
    if (!kvo_->ReadSettingsFromDevice(err))
        dialogs_.MessageBox(err, "Błąd odczytu z KVO", TMsgButtons::Ok);
    else
        pageControl_->setCurrentWidget(static_cast<QWidget*>(Control("tsPrgDzialania")));
}

void TForm1::DisconnectClick()
{
    CloseConnection();
}

void TForm1::CloseConnection()
{
    kvo_->CloseConnection();
}
