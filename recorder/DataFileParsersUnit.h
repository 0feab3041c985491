#pragma once
// Start-up of the recorder readers and data-file parsers: their text group in the dictionary
// and their registration.

#include <string>
#include <string_view>

// Adds the group "DateFileParserUnit" with its default texts, then registers the recorder
// file interfaces and the data-file parsers in their fixed order.
void InitDataFileParsersUnit();
void DoneDataFileParsersUnit();

// The text of a key of the unit's group "DateFileParserUnit".
std::string ParserText(std::string_view key);
