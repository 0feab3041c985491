/*
 * TKvoLink owns the Modbus master, sends function 3 and function 6 requests to the device address
 * it keeps (1 until it is set), and knows the settings folder. The three choice tables link each
 * PC-port list text with a master setting, and work in both directions: ApplyPcPortSettings turns
 * texts into settings, RunningChoice turns the master's current setting back into its text, and
 * PcPortChoices gives the list texts in table order. WriteRegister sorts each write into one of
 * the three TWriteOutcome values from the master's state after the call. The folder path always
 * ends in a slash once the constructor has run, so file names are joined to it directly.
 */
#include "model/KvoLink.h"

#include "model/KvoRoutines.h"
#include "device/MdbComp.h"
#include "platform/FileList.h"
#include "platform/SysUtils.h"

namespace {

// A text of a list of the PC-port tab and the master's setting it stands for.
template <class T>
struct TChoice {
    const char* text;
    T value;
};
// The table order is the order of the list that PcPortChoices gives, so a change here reorders the
// tab's list.
constexpr TChoice<TBaudRate> kRates[] = {{"300", TBaudRate::br300},   {"600", TBaudRate::br600},
                                         {"1200", TBaudRate::br1200}, {"2400", TBaudRate::br2400},
                                         {"4800", TBaudRate::br4800}, {"9600", TBaudRate::br9600},
                                         {"19200", TBaudRate::br19200}};
constexpr TChoice<TParity> kParities[] = {
    {"Brak", TParity::prNone}, {"Nieparzysta", TParity::prOdd}, {"Parzysta", TParity::prEven}};
constexpr TChoice<TStopBits> kStopBits[] = {{"1", TStopBits::sbOneStopBit}, {"2", TStopBits::sbTwoStopBits}};

// Texts are compared exactly; a text that is not in the list leaves the setting as it was.
template <class T, std::size_t N>
void Choose(const TChoice<T> (&list)[N], const std::string& text, TMdb& mdb, void (TMdb::*set)(T))
{
    // The loop does not stop at a match; each table's texts are distinct, so at most one setter
    // call is made.
    for (const TChoice<T>& choice : list)
        if (text == choice.text)
            (mdb.*set)(choice.value);
}

template <class T, std::size_t N>
std::string TextOf(const TChoice<T> (&list)[N], T value)
{
    for (const TChoice<T>& choice : list)
        if (choice.value == value)
            return choice.text;
    // An empty text means the master runs with a value that has no entry, for example a bit rate
    // outside these seven.
    return {};
}

template <class T, std::size_t N>
std::vector<std::string> Texts(const TChoice<T> (&list)[N])
{
    std::vector<std::string> texts;
    for (const TChoice<T>& choice : list)
        texts.emplace_back(choice.text);
    return texts;
}

bool EndsWithTxt(const std::string& name)
{
    // Compares the last four characters with SameText; "ab.txt" passes, and a three-character name
    // such as "txt" fails the size check first.
    return name.size() >= 4 && platform::SameText(name.substr(name.size() - 4), ".txt");
}

}  // namespace

TKvoLink::TKvoLink(std::unique_ptr<TMdb> mdb, std::string settingsDir)
    : mdb_(std::move(mdb)), settingsDir_(std::move(settingsDir))
{
    // An added slash turns "dir" + "KVO005.txt" into "dir/KVO005.txt"; an empty folder stays
    // empty, so names are used on their own.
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
    // A closed port sends nothing, so the outcome is surely Failed and no write is tried.
    if (!link.Mdb().Active())
        return TWriteOutcome::Failed;
    if (link.Write(reg, value))
        return TWriteOutcome::Confirmed;
    // After a failed write, LastRefused separates a refusal from the controller (surely not
    // stored) from a missing echo (maybe stored).
    return link.Mdb().LastRefused() ? TWriteOutcome::Failed : TWriteOutcome::Unknown;
}

void TKvoLink::ApplyPcPortSettings(const TPcPortTexts& texts)
{
    // The port text is passed on without any check; only the list texts and the address are
    // matched or validated.
    mdb_->SetComString(texts.port);
    Choose(kRates, texts.rate, *mdb_, &TMdb::SetBaudRate);
    Choose(kParities, texts.parity, *mdb_, &TMdb::SetParity);
    Choose(kStopBits, texts.stopBits, *mdb_, &TMdb::SetStopBits);
    int value = 0;
    // A text that is not a number, or is out of range such as "0" or "248", keeps the previous
    // address.
    if (platform::TryStrToInt(texts.address, value) && value >= 1 && value <= 247)
        deviceAddress_ = static_cast<std::uint8_t>(value);
}

std::string TKvoLink::RunningChoice(TPcPortList list) const
{
    switch (list) {
    case TPcPortList::Rate:
        return TextOf(kRates, mdb_->BaudRate());
    case TPcPortList::Parity:
        return TextOf(kParities, mdb_->Parity());
    case TPcPortList::StopBits:
        return TextOf(kStopBits, mdb_->StopBits());
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

std::vector<std::string> PcPortChoices(TPcPortList list)
{
    switch (list) {
    case TPcPortList::Rate:
        return Texts(kRates);
    case TPcPortList::Parity:
        return Texts(kParities);
    case TPcPortList::StopBits:
        return Texts(kStopBits);
    }
    return {};
}

std::vector<std::string> TKvoLink::SettingsFiles(std::int32_t serial) const
{
    std::vector<std::string> names;
    // Each listed name is checked again for the .txt ending and for ending in the serial's three
    // digits; only matches get the folder prefix.
    ListFiles(settingsDir_, "*.txt", names, faAnyFile);
    std::vector<std::string> found;
    for (const std::string& name : names)
        if (EndsWithTxt(name) && FileNameMatchesDeviceNumber(name, serial))
            found.push_back(settingsDir_ + name);
    return found;
}

std::string TKvoLink::NewSettingsFile(std::int32_t serial) const
{
    // Serial 5 gives "<folder>KVO005.txt" and serial 1234 gives "<folder>KVO1234.txt", because
    // FormatDeviceNumber pads only to three digits.
    return settingsDir_ + "KVO" + FormatDeviceNumber(serial) + ".txt";
}
