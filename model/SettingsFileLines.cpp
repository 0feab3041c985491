#include "model/SettingsFileLines.h"

#include <algorithm>
#include <array>

#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err)
{
    std::string bytes;
    if (!platform::ReadWholeFile(fileName, bytes, &err))
        return false;
    // The line splitter would end the file at a NUL byte and lose the rest.
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        const auto line = std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
        err = fileName + ": bajt 0 w linii " + std::to_string(line);
        return false;
    }
    std::vector<std::string> read = platform::SplitLines(platform::Cp1250ToUtf8(bytes));
    // The widgets that show a line lay it out in time proportional to its length.
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i].size() > MaxSettingsLine) {
            err = fileName + ": linia " + std::to_string(i + 1) + " dłuższa niż " +
                  std::to_string(MaxSettingsLine) + " bajtów";
            return false;
        }
    }
    lines = std::move(read);
    return true;
}
