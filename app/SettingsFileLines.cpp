#include "app/SettingsFileLines.h"

#include <algorithm>

#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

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
    lines = platform::SplitLines(platform::Cp1250ToUtf8(bytes));
    return true;
}
