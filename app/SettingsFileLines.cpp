#include "app/SettingsFileLines.h"

#include "platform/Cp1250.h"
#include "platform/Stream.h"
#include "platform/StringList.h"

bool ReadSettingsFileLines(const std::string& fileName, std::vector<std::string>& lines,
                           std::string& err)
{
    std::string bytes;
    if (!platform::ReadWholeFile(fileName, bytes, &err))
        return false;
    lines = platform::SplitLines(platform::Cp1250ToUtf8(bytes));
    return true;
}
