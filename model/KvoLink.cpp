#include "model/KvoLink.h"

#include "model/KvoRoutines.h"
#include "device/MdbComp.h"
#include "platform/FileList.h"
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

TKvoLink::TKvoLink(std::unique_ptr<TMdb> mdb, std::string settingsDir)
    : mdb_(std::move(mdb)), settingsDir_(std::move(settingsDir))
{
    if (!settingsDir_.empty() && settingsDir_.back() != '/')
        settingsDir_ += '/';
}

TKvoLink::~TKvoLink() = default;

bool TKvoLink::Read(std::uint16_t start, std::uint16_t count, std::span<std::uint16_t> values)
{
    return mdb_->ReadHoldingRegisters(deviceAddress_, start, count, values);
}

bool TKvoLink::Write(std::uint16_t reg, std::uint16_t value)
{
    return mdb_->WriteSingleRegister(deviceAddress_, reg, value);
}

TWriteOutcome WriteRegister(TKvoLink& link, std::uint16_t reg, std::uint16_t value)
{
    if (!link.Mdb().Active())
        return TWriteOutcome::Failed;
    if (link.Write(reg, value))
        return TWriteOutcome::Confirmed;
    return link.Mdb().LastRefused() ? TWriteOutcome::Failed : TWriteOutcome::Unknown;
}

void TKvoLink::ApplyPcPortSettings(const TPcPortTexts& texts)
{
    mdb_->SetComString(texts.port);
    for (const RateName& r : kRates)
        if (texts.rate == r.text)
            mdb_->SetBaudRate(r.rate);
    if (texts.parity == "Brak")
        mdb_->SetParity(TParity::prNone);
    else if (texts.parity == "Nieparzysta")
        mdb_->SetParity(TParity::prOdd);
    else if (texts.parity == "Parzysta")
        mdb_->SetParity(TParity::prEven);
    if (texts.stopBits == "1")
        mdb_->SetStopBits(TStopBits::sbOneStopBit);
    else if (texts.stopBits == "2")
        mdb_->SetStopBits(TStopBits::sbTwoStopBits);
    int value = 0;
    if (platform::TryStrToInt(texts.address, value) && value >= 1 && value <= 247)
        deviceAddress_ = static_cast<std::uint8_t>(value);
}

std::vector<std::string> TKvoLink::SettingsFiles(std::int32_t serial) const
{
    std::vector<std::string> names;
    ListFiles(settingsDir_, "*.txt", names, faAnyFile);
    std::vector<std::string> found;
    for (const std::string& name : names)
        if (EndsWithTxt(name) && FileNameMatchesDeviceNumber(name, serial))
            found.push_back(settingsDir_ + name);
    return found;
}

std::string TKvoLink::NewSettingsFile(std::int32_t serial) const
{
    return settingsDir_ + "KVO" + FormatDeviceNumber(serial) + ".txt";
}
