#pragma once
// A named object with the optional read time, device type, device id and language of a
// settings file.

#include <string>
#include <string_view>

#include "XmlLight/ObjectXUnit.h"
#include "platform/DateTime.h"

class TYObject : public TXObject {
public:
    static std::string_view ClassName() { return "TYObject"; }
    using TXObject::TXObject;

    void StoreAttributes() override;
    void AttributeChanged(const std::string& name, const std::string& value) override;
    // Takes the fields from the node's own attributes, so a loaded or copied object keeps them.
    void AfterLoad() override;

    void SetReadTime(platform::TDateTime value);
    void SetDevType(std::string_view text);

    platform::TDateTime ReadTime = 0;
    std::string DevType;
    std::string DevId;
    std::string Language;
    bool HasReadTime = false;
    bool HasDevType = false;
    bool HasDevId = false;
    bool HasLanguage = false;
};
