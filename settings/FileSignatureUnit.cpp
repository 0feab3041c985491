/*
 * Registers the default texts of four TXT_FILE keys under the language group "FileSignatureUnit"
 * of the language configuration.
 */
#include "settings/FileSignatureUnit.h"

#include <string_view>
#include <utility>

#include "XmlLight/LangUnit.h"

namespace {

// Each pair is a key and its default text, added to the group in this order.
constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
    {"TXT_FILE1", "Plik pojawił się na dysku."},
    {"TXT_FILE2", "Plik zniknął z dysku"},
    {"TXT_FILE3", "Rozmiar pliku uległ zmianie."},
    {"TXT_FILE4", "Data pliku uległa zmianie"},
};

} // namespace

void InitFileSignatureUnit()
{
    TXLangGroup* group = LangCfg().AddGroup("FileSignatureUnit");
    for (const auto& [key, text] : kTexts)
        group->AddItem(key, text);
}
