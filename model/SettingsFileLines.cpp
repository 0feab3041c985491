#include "model/SettingsFileLines.h"

#include <string_view>

#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

namespace {

// The line breaks before the byte At, as platform::SplitLines breaks lines: at LF and at a CR
// that no LF follows.
std::size_t BreaksBefore(std::string_view bytes, std::size_t at)
{
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < at; ++i)
        breaks += bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
    return breaks;
}

}  // namespace

bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err)
{
    std::string bytes;
    if (!platform::ReadWholeFile(fileName, bytes, &err, MaxSettingsFile))
        return false;
    // The line splitter would end the file at a NUL byte and lose the rest.
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        err = fileName + ": bajt 0 w linii " + std::to_string(BreaksBefore(bytes, nul) + 1);
        return false;
    }
    // Counted before a string is made for each: a break at the very end starts no line.
    const bool endsInBreak = !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
    if (BreaksBefore(bytes, bytes.size()) + (endsInBreak ? 0 : 1) > MaxSettingsLines) {
        err = fileName + ": więcej niż " + std::to_string(MaxSettingsLines) + " linii";
        return false;
    }
    // Split before decoding: the bounds count the file's bytes, and no byte but CR and LF breaks.
    std::vector<std::string> read = platform::SplitLines(bytes);
    // The widgets that show a line lay it out in time proportional to its length.
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i].size() > MaxSettingsLine) {
            err = fileName + ": linia " + std::to_string(i + 1) + " dłuższa niż " +
                  std::to_string(MaxSettingsLine) + " bajtów";
            return false;
        }
    }
    for (std::string& line : read)
        line = platform::Cp1250ToUtf8(line);
    lines = std::move(read);
    return true;
}
