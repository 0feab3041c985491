#include "model/SettingsFileLines.h"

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

std::size_t SectionDataLine(const std::vector<std::string>& lines, std::string_view header)
{
    const auto at = std::find(lines.begin(), lines.end(), header);
    if (at == lines.end() || at + 1 == lines.end())
        return std::string::npos;
    return static_cast<std::size_t>(at - lines.begin()) + 1;
}

bool FindTextSection(const std::vector<std::string>& lines, std::string_view header, std::size_t& first,
                     std::size_t& last)
{
    const auto at = std::find(lines.begin(), lines.end(), header);
    if (at == lines.end())
        return false;
    auto ends = [](const std::string& s) {
        return !s.empty() && (s.back() == ':' || s.find_first_not_of('-') == std::string::npos);
    };
    first = static_cast<std::size_t>(at - lines.begin()) + 1;
    last = static_cast<std::size_t>(std::find_if(at + 1, lines.end(), ends) - lines.begin());
    return true;
}
