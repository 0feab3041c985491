/*
 * Builds the settings and event list printouts as text lines, each indented by three spaces, and
 * prints a QTextDocument page by page to a QPrinter. SettingsPrintout writes the header, then the
 * times, permissions and ports only for the sections the loaded file has; after a section fails it
 * notes the message and goes on with the next. Columns are right-aligned by PadLeft to fixed
 * widths.
 */
#include "app/Printouts.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <exception>
#include <memory>

#include "model/ControlNames.h"
#include "model/KvoRoutines.h"
#include "model/KvoView.h"
#include "app/QtText.h"
#include "model/nastawy.h"
#include "platform/Utf8.h"

using platform::PadLeft;

namespace {

// The 74-dash rule that closes the header and each section.
const std::string kRule(74, '-');

// "%2d": at least two characters, never cut.
std::string Number2(int number)
{
    return PadLeft(std::to_string(number), 2);
}

}  // namespace

void PrintLine(TPrintLines& lines, const std::string& text)
{
    // Every printed line gets the same three-space margin.
    lines.push_back("   " + text);
}

void PrintSettingsHeader(TPrintLines& lines, std::int32_t serial)
{
    PrintLine(lines, "");
    PrintLine(lines, "KVO  nr fabr " + FormatDeviceNumber(serial));
    PrintLine(lines, "");
    PrintLine(lines, kRule);
}

bool PrintSettingsTimes(TPrintLines& lines, const IKvoView& view, std::string& err)
{
    try {
        PrintLine(lines, "Nastawy:");
        // Row 0 is the grid's header row and gets two blanks in place of a number; rows 1 to 20
        // are numbered, so row 5 starts " 5" and then the three columns at widths 20, 10 and 9.
        for (int row = 0; row <= 20; ++row) {
            PrintLine(lines, (row == 0 ? "  " : Number2(row)) + PadLeft(view.GridCell(0, row), 20) +
                                 PadLeft(view.GridCell(1, row), 10) + PadLeft(view.GridCell(2, row), 9));
        }
        PrintLine(lines, kRule);
        return true;
    } catch (const std::exception& e) {
        err = std::string("Wyjątek w trakcie wyduku nastaw \"Czasy działania\": ") + e.what();
        return false;
    }
}

bool PrintSettingsPermissions(TPrintLines& lines, const IKvoView& view, std::string& err)
{
    bool ok = true;
    PrintLine(lines, "Zezwolenia:");
    // Each permission is tried on its own, so an exception drops just that line and the rest still
    // print; hidden boxes are skipped.
    for (int number = ctl::FirstPermission; number <= ctl::LastPermission; ++number) {
        try {
            const std::string box = ctl::PermissionBox(number);
            if (view.ControlVisible(box))
                PrintLine(lines, Number2(number) + " " + PadLeft(view.ControlText(box), 20) +
                                     (view.ControlChecked(box) ? "  1" : "  0"));
        } catch (const std::exception&) {
            ok = false;
        }
    }
    PrintLine(lines, kRule);
    if (!ok)
        err = "Błąd w trakcie drukowania nastaw blokad";
    return ok;
}

bool PrintSettingsPorts(TPrintLines& lines, const IKvoView& view, std::uint8_t version, std::string& err)
{
    bool ok = true;
    try {
        PrintLine(lines, "Porty:");
        // Versions 3 and 4 have two ports; any other version one.
        const int ports = version == 3 || version == 4 ? 2 : 1;
        for (int port = 1; port <= ports; ++port) {
            PrintLine(lines, view.ControlText(port == 1 ? ctl::Port1GroupBox : ctl::Port2GroupBox));
            const std::pair<std::string, std::string> rows[3] = {
                {ctl::PortRateLabel(port), ctl::PortRate(port)},
                {ctl::PortParityLabel(port), ctl::PortParity(port)},
                {ctl::PortAddressLabel(port), ctl::PortAddress(port)}};
            for (const auto& [label, control] : rows)
                PrintLine(lines, PadLeft(view.ControlText(label), 25) + " " +
                                     PadLeft(view.ControlText(control), 20));
            // A blank line separates port 1 from port 2.
            if (port == 1)
                PrintLine(lines, "");
        }
    } catch (const std::exception& e) {
        err = std::string("Wyjątek w trakcie wydruku ustwień portów: ") + e.what();
        ok = false;
    }
    PrintLine(lines, kRule);
    return ok;
}

bool SettingsPrintout(const TKvo& kvo, const IKvoView& view, TPrintLines& lines, std::string& errors)
{
    bool ok = true;
    std::string err;
    PrintSettingsHeader(lines, kvo.SerialNumber);
    // err is written only on failure, so it is read only after a section fails.
    if (kvo.SectionsInFile[secNastawy] && !PrintSettingsTimes(lines, view, err)) {
        errors += "\r\n" + err;
        ok = false;
    }
    if (kvo.SectionsInFile[secZezwolenia] && !PrintSettingsPermissions(lines, view, err)) {
        errors += "\r\n" + err;
        ok = false;
    }
    if (kvo.SectionsInFile[secPorty] && !PrintSettingsPorts(lines, view, kvo.Version, err)) {
        errors += err;
        ok = false;
    }
    return ok;
}

TPrintLines EventListPrintout(const std::vector<std::string>& report)
{
    TPrintLines lines;
    PrintLine(lines, "");
    PrintLine(lines, "");
    for (const std::string& line : report)
        PrintLine(lines, line);
    return lines;
}

bool PrintDocument(QPrinter& printer, const QTextDocument& document, const std::string& title,
                   std::string& err)
{
    printer.setDocName(Q(title));
    // The copy is laid out for the printer's pages; the shown document keeps its layout.
    const std::unique_ptr<QTextDocument> doc(document.clone());
    doc->setDefaultFont(document.defaultFont());
    doc->setMetaInformation(QTextDocument::DocumentTitle, Q(title));
    QPainter painter;
    if (!painter.begin(&printer)) {
        err = "Nie udało się rozpocząć wydruku";
        return false;
    }
    // Laying out against the printer makes fonts and page breaks measure in its resolution.
    doc->documentLayout()->setPaintDevice(&printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // Pages in device pixels make pageCount count printer pages.
    doc->setPageSize(page.size());
    bool ok = true;
    // A failed newPage ends the loop.
    for (int i = 0; i < doc->pageCount() && ok; ++i) {
        if (i > 0)
            ok = printer.newPage();
        painter.save();
        // Page i is the document's slice from i page heights down, shifted to the sheet's top:
        // with a height of 1000, page 2 draws y 2000 to 3000.
        painter.translate(0, -i * page.height());
        doc->drawContents(&painter, QRectF(0, i * page.height(), page.width(), page.height()));
        painter.restore();
    }
    // The painter is ended even after a failure; either failure makes the result False.
    ok = painter.end() && ok;
    if (!ok)
        err = "Drukarka przerwała wydruk";
    return ok;
}
