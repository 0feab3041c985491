// The tabs, menus and controls that the device version of the loaded settings file shows.
#include <QTabWidget>

#include "model/ControlNames.h"
#include "app/Form1.h"
#include "model/nastawy.h"

// Shows or hides tabs and controls from one Row per kvo.Version. An unknown version returns before
// anything changes, so the view stays as it was.
void TForm1::UpdateViewForDeviceType()
{
    const TKvo& kvo = *kvo_;
    QWidget* const active = pageControl_->currentWidget();
    // Short flags fill the rows below. d is debug_, l is a loaded file, e is the presence of
    // events, n and p are the two sections in the file, and ld is l or d.
    const bool d = debug_;
    const bool l = kvo.Loaded;
    const bool e = kvo.HasEvents();
    const bool n = kvo.SectionsInFile[secNastawy];
    const bool p = kvo.SectionsInFile[secZezwolenia];
    const bool ld = l || d;

    struct Row {
        bool czasy, prg, porty, zdarzenia, pcPort, monitor, komunikacja, zdarzeniaMenu;
        int port2RateParity;  // -1 unchanged, 0 hidden, 1 shown
        bool odstOdbl, verDesc;
    };
    Row row{};
    // Example: version 0 without debug shows tsCzasy only when the file holds secNastawy, and
    // tsPrgDzialania only with secZezwolenia. Version 3 with nothing loaded and no debug hides
    // every row-driven tab except tsZdarzenia when there are events.
    switch (kvo.Version) {
    case 0:
        row = {n || d, p || d, d, e || d, true, d, true, true, -1, false, false};
        break;
    case 1:
        row = {true, true, d, e || d, true, d, true, d, -1, true, false};
        break;
    case 2:
        row = {true, true, true, e || d, true, true, true, true, 0, true, true};
        break;
    case 3:
        row = {ld, ld, ld, e || d, ld, ld, ld, ld, 1, true, false};
        break;
    case 4:
        row = {d, d, true, e || d, true, true, true, true, 1, false, false};
        break;
    default:
        return;
    }
    ShowTab(ctl::tsCzasy, row.czasy);
    ShowTab(ctl::tsPrgDzialania, row.prg);
    ShowTab(ctl::TsPorty, row.porty);
    ShowTab(ctl::tsZdarzenia, row.zdarzenia);
    ShowTab(ctl::TabSheet5, row.pcPort);
    ShowTab(ctl::tsMonitor, row.monitor);
    SetControlVisible(ctl::miKomunikacja, row.komunikacja);
    SetControlVisible(ctl::miZdarzenia, row.zdarzeniaMenu);
    // Versions 0 and 1 carry -1, so port 2's rate and parity controls keep their visibility.
    // Version 2 hides them; versions 3 and 4 show them.
    if (row.port2RateParity >= 0)
        for (const std::string& name : {ctl::PortRateLabel(2), ctl::PortRate(2),
                                        ctl::PortParityLabel(2), ctl::PortParity(2)})
            SetControlVisible(name, row.port2RateParity == 1);
    for (const char* name : {ctl::btnOdstOdbl, ctl::grpOdstOdbl, ctl::lbOdstOdbl2})
        SetControlVisible(name, row.odstOdbl);
    SetControlVisible(ctl::verDescMemo, row.verDesc);
    // The version note text is set only for version 2. For other versions the memo is hidden but
    // keeps whatever text it had.
    if (kvo.Version == 2) {
        SetControlText(ctl::verDescMemo,
                       "Uwaga!\r\nW tej wersji automatu, nastawę \"Adres urządzenia\" można jedynie "
                       "zapisać do KVO, nie da się jej odczytać z KVO !");
        AlignVersionNote();
    }
    ShowTab(ctl::tsKVO, true);
    ShowTab(ctl::tsABOUT, true);
    SetControlVisible(ctl::miNastawy, true);
    if (d)
        for (const char* tab : {ctl::tsBiezace, ctl::tsSterowanie, ctl::tsHasla})
            ShowTab(tab, true);

    // With events but no loaded file, tabs whose sections were not read are hidden again,
    // overriding the row. tsCzasy and tsPrgDzialania stay visible in debug.
    if (!l && e) {
        if (!kvo.SectionsRead[secNastawy])
            ShowTab(ctl::tsCzasy, d);
        if (!kvo.SectionsRead[secZezwolenia])
            ShowTab(ctl::tsPrgDzialania, d);
        if (!kvo.SectionsRead[secPorty])
            ShowTab(ctl::TsPorty, false);
    }
    SetControlVisible(ctl::pnlMonitor, l && kvo.Connected);
    UpdateCommentPanel();
    UpdateTestTab();
    // Receives the page that was current before any tab was hidden.
    EnsureActiveTabShown(active);
}
