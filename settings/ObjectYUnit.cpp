/*
 * Keeps the four optional header fields of a settings object in step with its XML attributes.
 * StoreAttributes writes only the fields whose Has flag is set. AttributeChanged sets a field and
 * its flag from an incoming attribute. AfterLoad replays every attribute through AttributeChanged
 * after the base load.
 */
#include "settings/ObjectYUnit.h"

#include "XmlLight/WnStrUtils.h"

void TYObject::StoreAttributes()
{
    TXObject::StoreAttributes();
    if (HasDevType)
        SetAttribute("DEV_TYPE", DevType);
    if (HasDevId)
        SetAttribute("DEV_ID", DevId);
    if (HasReadTime)
        SetAttribute("RD_TIME", DateTimeToStrEx(ReadTime));
    if (HasLanguage)
        SetAttribute("LANGUAGE", Language);
}

void TYObject::AttributeChanged(const std::string& name, const std::string& value)
{
    TXObject::AttributeChanged(name, value);
    if (name == "DEV_TYPE") {
        SetDevType(value);
    } else if (name == "DEV_ID") {
        DevId = value;
        HasDevId = true;
    } else if (name == "LANGUAGE") {
        Language = value;
        HasLanguage = true;
    } else if (name == "RD_TIME") {
        // Read with StrToDateTimeEx, the counterpart of the DateTimeToStrEx that StoreAttributes
        // writes with.
        SetReadTime(StrToDateTimeEx(value));
    }
}

void TYObject::AfterLoad()
{
    TXObject::AfterLoad();
    // A copy: AttributeChanged may change the attributes.
    const TAttribList attributes = Attributes();
    for (const TAttribItem& item : attributes)
        AttributeChanged(item.Name, item.Value);
}

void TYObject::SetReadTime(platform::TDateTime value)
{
    ReadTime = value;
    HasReadTime = true;
}

void TYObject::SetDevType(std::string_view text)
{
    DevType.assign(text);
    HasDevType = true;
}
