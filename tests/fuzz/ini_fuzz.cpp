// Feeds bytes to the ini file as its text (Kvo.ini, an INF), then edits it with names it holds
// and saves it: the saved text must read back to the same sections and keys.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

namespace {

// The sections, and the keys of each, in order.
std::vector<std::vector<std::string>> Shape(const platform::IniFile& ini)
{
    std::vector<std::vector<std::string>> shape;
    for (const std::string& section : ini.ReadSections()) {
        shape.push_back({section});
        for (const std::string& key : ini.ReadSection(section))
            shape.back().push_back(key);
    }
    return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::IniFile ini;
    ini.SetText(text);

    // Each section: every key read, then edits chosen by the input's bytes.
    std::size_t step = 0;
    for (const std::string& section : ini.ReadSections()) {
        const std::vector<std::string> keys = ini.ReadSection(section);
        for (const std::string& key : keys) {
            (void)ini.ReadString(section, key, "");
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadFloat(section, key, 0.0, ',');
            const std::uint8_t choice = size ? data[step++ % size] : 0;
            switch (choice % 4) {
            case 0:
                ini.WriteInteger(section, key, choice);
                break;
            case 1:
                ini.DeleteKey(section, key);
                break;
            case 2:
                ini.WriteString(section, "k" + std::to_string(choice), key);
                break;
            default:
                break;
            }
        }
        if (size && data[step++ % size] == 0xA5)
            ini.EraseSection(section);
    }

    platform::IniFile again;
    again.SetText(ini.Text("\r\n"));
    if (Shape(again) != Shape(ini))
        std::abort();
    return 0;
}
