/*
 * Sets up the data-file parsers: it puts default message texts into a language group, registers
 * the recorder file interfaces and the COMTRADE and MK30 data-file parsers, and serves texts by
 * key through ParserText. Init must have run for ParserText to find the group; otherwise
 * ParserText returns a marker text.
 */
#include "recorder/DataFileParsersUnit.h"

#include "XmlLight/LangUnit.h"
#include "device/VersionListUnit.h"
#include "recorder/ComtradeDataParsers.h"
#include "recorder/HiokiInterface.h"
#include "recorder/Lx2Interface.h"
#include "recorder/Lx3Interface.h"
#include "recorder/MK30Interface.h"
#include "recorder/MK30RawParsers.h"
#include "recorder/Nua1Interface.h"

#include <utility>

namespace {

constexpr std::string_view GroupName = "DateFileParserUnit";

// Key and default-text pairs. The %s, %.3f and %u placeholders are filled by whoever formats the
// text, so a translation has to keep them in the same order.
constexpr std::pair<const char*, const char*> DefaultTexts[] = {
    {"KEY_CORRUPTED_REC", "%s: uszkodzony plik danych. Obcięcie z %.3f[s] do %.3f[s]\\e"},
    {"KEY_CANCELLED_REC", "%s: przerwana rejestracja. Obcięcie z %.3f[s] do %.3f[s]\\e"},
    {"KEY_CORRUPTED_REC2", "Uszkodzony plik danych. Obcięcie z %.3f[s] do %.3f[s]\\e"},
    {"KEY_DAT_NOT_FOUND", "brak pliku dat"},
    {"KEY_DAT_STREAM_NOT_FOUND", "brak strumienia *.dat"},
    {"KEY_READ_SAMP_TIME", "odczyt czasu dla próbki nr "},
    {"KEY_ERROR", "błąd:"},
    {"KEY_INCORRECT_DAT_FILE", "Niepoprawny plik *.DAT ."},
    {"KEY_LX3_DESC", "Rejestrator przenośny LX3"},
    {"KEY_UNKNOWN_FILE_HEADER", "Nieznany nagłówek pliku"},
    {"KEY_UNEXPECTED_EOD", "Niekompletne dane"},
    {"KEY_DMG_FIX_CNT", "Dane uszkodzone. Licznik napraw = %u"},
    {"KEY_LX2_DESC", "Rejestrator przenośny LX2"},
    {"KEY_INCOMPLETE_DATA", "Nie kompletne dane"},
    {"KEY_MK30I_DESC", "Rejestrator zakłóceń MK30 i MK30EV"},
    {"KEY_CFG_READ_ERROR", "Błąd odczytu CFG z pliku"},
    {"KEY_CFG_CHKSUM_ERROR", "CFG błędna suma kontrolna"},
    {"KEY_HDR_READ_ERROR", "Błąd przy odczycie nagłówka danych"},
    {"KEY_UNRECOG_SIGNATURE_I", "Nie rozpoznana sygnatura dla pliku w wersji I"},
    {"KEY_UNRECOG_SIGNATURE_IS", "Nie rozpoznana sygnatura dla pliku w wersji IS"},
    {"KEY_UNRECOG_SIGNATURE_II", "Nie rozpoznana sygnatura dla pliku w wersji II"},
    {"KEY_INVALID_HDRSPEED", "Nie właściwa wartość pola Header.PomSpeed"},
    {"KEY_DAT_STORED_INCORRECTLY", "Plik danych nie został poprawnie zapisany w rejestratorze."},
    {"KEY_DATA_CORRUPTED_IN", "Uszkodzone dane w pliku:"},
    {"KEY_DATA_CORRUPTED", "Uszkodzone dane"},
    {"KEY_ERROR_READING_HDR", "Błąd odczytu nagłówka"},
    {"KEY_HIOKII_DESC", "Rejestrator firmy HIOKI"},
    {"KEY_HIOKI_ERROR_LINE", "Błąd w linii %u pliku Hioki"},
    {"KEY_SELECT_RECNUM", "W pliku jest %u rejestracji. podaj numer wybranej:"},
    {"KEY_NAME", "Nazwa"},
    {"KEY_INTEGRAL", "Całka"},
    {"KEY_PWRCUT_ABBR", "Wyl"},
    {"KEY_PWRCUT", "Wyłączenie"},
};

} // namespace

void InitDataFileParsersUnit()
{
    AddVersionInfo("$Id: DataFileParsersUnit.cpp 1.0 $");
    // A second start-up finds the group made by the first.
    if (!LangCfg().FindObject<TXLangGroup>(GroupName)) {
        TXLangGroup* group = LangCfg().AddGroup(GroupName);
        // Each key is added once with its default text; ParserText later asks the group to
        // translate these same keys.
        for (const auto& [key, text] : DefaultTexts)
            group->AddItem(key, text);
    }

    // The file interfaces are registered through their shared Instance() objects, in this order,
    // each with the same second argument.
    RegisterFileInterface(TMK30Interface::Instance(), -1);
    RegisterFileInterface(TLx3Interface::Instance(), -1);
    RegisterFileInterface(TLx2Interface::Instance(), -1);
    RegisterFileInterface(THiokiInterface::Instance(), -1);
    RegisterFileInterface(TNua1Interface::Instance(), -1);

    RegisterDataFileParser(TBinaryDataFileParser::Instance());
    RegisterDataFileParser(TAsciiDataFileParser::Instance());
    RegisterDataFileParser(TMK30OPFaultDataFileParser::Instance());
    RegisterDataFileParser(TMK30OPTrendDataFileParser::Instance());
}

// Does nothing; the group and the registrations made by Init are not removed here.
void DoneDataFileParsersUnit() {}

std::string ParserText(std::string_view key)
{
    if (const auto* group = LangCfg().FindObject<TXLangGroup>(GroupName))
        return group->Translate(key);
    // Without the group, the result is a marker naming the group and the key, so a failed lookup
    // shows up in the text instead of throwing.
    return "!!Not found in dictionary:" + std::string(GroupName) + "\\" + std::string(key);
}
