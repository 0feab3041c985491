#pragma once
// The XML layer in one include, and its start-up.

#include "XmlLight/FastStrings.h"
#include "XmlLight/LhXMLNode.h"
#include "XmlLight/LhXmlDocument.h"
#include "XmlLight/NodeClassRegistry.h"
#include "XmlLight/ObjectXUnit.h"
#include "XmlLight/XLhException.h"
#include "XmlLight/XmlText.h"

// Unit start-up: empties the node-class registry and registers TLhXMLNode ("XNODE") and
// TXObject ("XOBJECT"), adding the units' version lines.
void InitXmlClasses();
