#pragma once
// The model's way to the controller: the Modbus master, the controller's device address and the
// folder that holds the settings files.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TMdb;

enum class TWriteOutcome : std::uint8_t {
    Confirmed,  // the controller echoed the write
    Failed,     // surely not carried out: the port is closed, or the controller refused it at once
    Unknown,    // a try went out without an echo: it may or may not have been carried out
};

// The settings of the PC-port tab that are chosen from a list.
enum class TPcPortList : std::uint8_t { Rate, Parity, StopBits };

// The texts of a list of the PC-port tab, in its order.
std::vector<std::string> PcPortChoices(TPcPortList list);

// The texts of the PC-port tab.
struct TPcPortTexts {
    std::string port;
    std::string rate;
    std::string parity;
    std::string stopBits;
    std::string address;
};

class TKvoLink {
public:
    TKvoLink(std::unique_ptr<TMdb> mdb, std::string settingsDir);
    ~TKvoLink();
    TKvoLink(const TKvoLink&) = delete;
    TKvoLink& operator=(const TKvoLink&) = delete;

    TMdb& Mdb() { return *mdb_; }
    const TMdb& Mdb() const { return *mdb_; }
    std::uint8_t DeviceAddress() const { return deviceAddress_; }
    void SetDeviceAddress(std::uint8_t address) { deviceAddress_ = address; }

    // Function 3 and function 6 to the controller's device address; see TMdb.
    bool Read(std::uint16_t start, std::uint16_t count, std::span<std::uint16_t> values);
    bool Write(std::uint16_t reg, std::uint16_t value);

    // Sets the master's port, bit rate, parity and stop bits and the device address (1 to 247)
    // from the tab's texts; a text it does not know leaves that setting as it was.
    void ApplyPcPortSettings(const TPcPortTexts& texts);
    // The text of the list's setting that the master runs with; empty when none stands for it.
    std::string RunningChoice(TPcPortList list) const;

    // The settings files of a serial number in the settings folder ("*.txt" ending in its
    // three-digit number), as full paths in the folder's order.
    std::vector<std::string> SettingsFiles(std::int32_t serial) const;
    // The name a new settings file of a serial number takes in that folder: "KVO" and the number.
    std::string NewSettingsFile(std::int32_t serial) const;

private:
    std::unique_ptr<TMdb> mdb_;
    std::string settingsDir_;
    std::uint8_t deviceAddress_ = 1;
};

// The one rule for a write's outcome: writes Reg := Value and says which of the three it was.
TWriteOutcome WriteRegister(TKvoLink& link, std::uint16_t reg, std::uint16_t value);
