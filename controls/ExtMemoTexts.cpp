#include "controls/ExtMemoTexts.h"

#include "device/VersionListUnit.h"

#include <QtGlobal>

namespace {

struct Text {
    const char* key;
    const char* text;
};

constexpr Text kTexts[] = {
    {"KEY_HIDE", "Ukryj"},
    {"KEY_CLEAR", "CLEAR"},
    {"KEY_LOG_ON", "Zapisuj komunikaty do pliku Log"},
    {"KEY_COPY", "Kopiuj"},
    {"KEY_SELECT_ALL", "Zaznacz wszystko"},
    {"KEY_FONTS", "Czcionki"},
    {"KEY_STARTING_LOG", "*** Załączenie logowania do pliku:"},
    {"KEY_STOP_LOGGING", "*** Koniec logowania"},
};

} // namespace

void InitExtMemo()
{
    AddVersionInfo("$Id: ExtMemo.cpp 1.0 $");
}

QString ExtMemoText(const char* key)
{
    for (const Text& t : kTexts)
        if (qstricmp(t.key, key) == 0)
            return QString::fromUtf8(t.text);
    return QStringLiteral("!!Not found in dictionary:TExtMemo\\") + QString::fromUtf8(key);
}
