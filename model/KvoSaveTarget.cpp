// The save target: the file "Zapisz plik" writes the settings held to. It is a file of the serial
// number whose settings the model holds and never one that the reader refused.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/ControlNames.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "model/nastawy.h"

namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return !a.empty() && !b.empty() && (a == b || std::filesystem::equivalent(a, b, ec));
}

}  // namespace

void TKvo::SettingsFileRefused(const std::string& fileName)
{
    LastRefusedFile = fileName;
    // The settings held stay; the file they came from no longer holds them.
    if (Loaded && SameFile(fileName, FileName))
        SetSaveTarget({}, fileName);
}

void TKvo::SettingsReadFrom(std::int32_t serial)
{
    // A controller of the file's own serial number keeps the target as it is.
    if (!Loaded || serial == SerialNumber)
        return;
    SerialNumber = serial;
    const std::vector<std::string> own = link_->SettingsFiles(serial);
    const auto refused = std::find_if(own.begin(), own.end(),
                                      [this](const std::string& file) { return SameFile(file, LastRefusedFile); });
    if (own.empty() && serial >= 1 && serial <= 999)
        SetSaveTarget(link_->NewSettingsFile(serial), {});  // the save makes it
    else if (refused != own.end())
        SetSaveTarget({}, *refused);
    else
        SetSaveTarget({}, {});  // none chosen among several, or a number no file name holds
    View.SetControlText(ctl::EditNrFabr, FormatDeviceNumber(SerialNumber));
    ShowYearOfProduction();
}

void TKvo::SetSaveTarget(const std::string& fileName, const std::string& refused)
{
    FileName = fileName;
    RefusedFileName = refused;
    // The caption names a file only while it holds the settings shown.
    std::error_code ec;
    View.SetCaption(!FileName.empty() && std::filesystem::exists(FileName, ec)
                        ? "KVO [" + FileName + "]"
                        : "KVO [Nowy plik " + FormatDeviceNumber(SerialNumber) + "]");
}
