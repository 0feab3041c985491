#pragma once
// TLx3Interface: files of the LX3 portable recorder (signature, header, channel records, then
// frames of 16-bit words), versions 3.1 and 3.2.

#include "recorder/FileInterface.h"

#include <string>

class TLx3Interface : public TFileInterface {
public:
    std::string GetName() const override { return "LX3"; }
    std::string GetDescription() const override;
    std::string GetFileMask() const override { return "*.lx3"; }
    bool CanRead(platform::Stream& stream, const TWarningEvent& onWarning) const override;
    void Load(TComtrade& recording, const TStringArray& names, const TWarningEvent& onWarning,
              const TStreamArray& streams, const std::string& selection) const override;

    static const TLx3Interface& Instance();
};

// The name of a sensor type; a type past the table gets "Typ" and its number.
std::string Lx3SensorName(unsigned type);
