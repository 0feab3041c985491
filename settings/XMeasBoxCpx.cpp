/*
 * Registers the settings editor's dictionary texts. At unit start-up, InitXMeasBoxCpx creates the
 * group "XMeasBoxCpx" in the language dictionary and adds each key/text pair of the fixed table
 * below to it.
 */
#include "settings/XMeasBoxCpx.h"

#include <string_view>
#include <utility>

#include "XmlLight/LangUnit.h"

namespace {

// TXT_BladOtw is registered twice; lookups find the first.
constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
    {"TXT_Konfig", "Konfiguracja"},
    {"TXT_001", "Nastawa"},
    {"TXT_002", "Wartość"},
    {"TXT_003", "Domyślna"},
    {"TXT_004", "Podpowiedź"},
    {"TXT_005", "włącz"},
    {"TXT_006", "Zakres"},
    {"TXT_007", "Zakres nastawy"},
    {"TXT_008", "Bład dla nastawy"},
    {"TXT_009", "Wartość domyślna"},
    {"TXT_BladOtw", "Błąd podczas otwarcia pliku"},
    {"TXT_BladOtw", "Błąd podczas otwarcia pliku"},
    {"TXT_PlikZm", "Plik na dysku uległ zmianie."},
    {"TXT_CzyZal", "Czy załadować ponownie ?"},
    {"TXT_BrakRozn", "Brak różnic."},
    {"TXT_SaRozn", "Są różnice. Patrz okno komunikatów."},
    {"TXT_CzyOtwKonf", "Czy chcesz ponownie otworzyć konfigurację ?"},
    {"TXT_StraciszZm", "Stracisz wprowadzone zmiany."},
    {"TXT_ZawPliku", "Zawartość pliku na dysku jest taka sama jak w edytorze."},
    {"TXT_KonfigZm", "Konfiguracja została zmieniona. Czy chcesz zapisać ?"},
};

} // namespace

void InitXMeasBoxCpx()
{
    TXLangGroup* group = LangCfg().AddGroup("XMeasBoxCpx");
    // Pairs are added in table order, so the group receives its entries in the same sequence as
    // kTexts lists them, repeated key included.
    for (const auto& [key, text] : kTexts)
        group->AddItem(key, text);
}
