#pragma once
// The printouts of the main window: their lines as functions of the window's controls, and the
// printing of a document.

#include <cstdint>
#include <string>
#include <vector>

class IKvoView;
class QPrinter;
class QTextDocument;
class TKvo;

using TPrintLines = std::vector<std::string>;

// Adds "   " + Text as one line.
void PrintLine(TPrintLines& lines, const std::string& text);

// The sections of the settings printout; each returns False with Err when it failed, its lines
// added so far kept.
void PrintSettingsHeader(TPrintLines& lines, std::int32_t serial);
bool PrintSettingsTimes(TPrintLines& lines, const IKvoView& view, std::string& err);
bool PrintSettingsPermissions(TPrintLines& lines, const IKvoView& view, std::string& err);
bool PrintSettingsPorts(TPrintLines& lines, const IKvoView& view, std::uint8_t version, std::string& err);

// The settings printout of the sections the loaded file has; False with Errors when a section
// failed (the document is still whole).
bool SettingsPrintout(const TKvo& kvo, const IKvoView& view, TPrintLines& lines, std::string& errors);

// The event list printout: two empty lines, then the report's lines.
TPrintLines EventListPrintout(const std::vector<std::string>& report);

// Prints the document once, titled Title, in the printer's copy count; False with Err when the
// printer could not start or failed.
bool PrintDocument(QPrinter& printer, const QTextDocument& document, const std::string& title,
                   std::string& err);
