#pragma once
// Helpers of the settings tests: the PC's decimal separator for a scope, and the text an
// action throws.

#include <exception>
#include <string>

#include "platform/SysUtils.h"

// Runs with the PC's decimal separator set to `separator`, restoring it afterwards.
class PcSeparator {
public:
    explicit PcSeparator(char separator) : old_(platform::PcFormatSettings().decimalSeparator)
    {
        platform::PcFormatSettings().decimalSeparator = separator;
    }
    ~PcSeparator() { platform::PcFormatSettings().decimalSeparator = old_; }
    PcSeparator(const PcSeparator&) = delete;
    PcSeparator& operator=(const PcSeparator&) = delete;

private:
    char old_;
};

// The text of the exception an action throws, or "nothing thrown".
template <class Act>
std::string Thrown(Act&& act)
{
    try {
        act();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nothing thrown";
}
