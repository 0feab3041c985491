/*
 * Empties the node-class registry, then registers the two node classes, each after its unit's
 * version line.
 */
#include "XmlLight/XmlLight2Unit.h"

#include "device/VersionListUnit.h"

void InitXmlClasses()
{
    AddVersionInfo("$Id: XmlLight2Unit.cpp 1.0 $");
    // Emptied first, so that a repeated call starts from no registrations.
    XmlNodeClasses().Clear();
    RegisterXmlNodeClass<TLhXMLNode>(rmUnique);
    AddVersionInfo("$Id: ObjectXUnit.cpp 1.0 $");
    RegisterXmlNodeClass<TXObject>(rmUnique);
}
