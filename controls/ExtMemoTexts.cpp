/*
 * Registers the message window's texts as a dictionary group at start-up and looks them up by key
 * later. ExtMemoText finds the group only after InitExtMemo has added it.
 */
#include "controls/ExtMemoTexts.h"

#include "device/VersionListUnit.h"
#include "XmlLight/LangUnit.h"

namespace {

constexpr const char* kGroup = "TExtMemo";

struct Text {
    const char* key;
    const char* text;
};

// Key and default-text pairs, added to the group in this order by InitExtMemo.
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
    TXLangGroup* group = LangCfg().AddGroup(kGroup);
    for (const Text& t : kTexts)
        group->AddItem(t.key, t.text);
}

QString ExtMemoText(const char* key)
{
    // The group is looked up each time, so a dictionary made anew never leaves a stale group.
    if (const TXLangGroup* group = LangCfg().FindObject<TXLangGroup>(kGroup))
        return QString::fromStdString(group->Translate(key));
    // Without the group the result names both group and key, e.g. KEY_COPY gives "!!Not found in
    // dictionary:TExtMemo\KEY_COPY".
    return QStringLiteral("!!Not found in dictionary:") + QLatin1String(kGroup) +
           QLatin1Char('\\') + QString::fromUtf8(key);
}
