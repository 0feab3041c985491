// The settings tabs: "Czasy działania" (the grid of operating times), "Programowanie dzałania"
// (the 110 permission boxes in seven columns) and "Porty KVO" (the controller's two ports).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "model/ControlNames.h"
#include "app/Form1.h"
#include "model/KvoNameTables.h"

namespace {

// One setting name for each of grid rows 1–20. Row r uses index r - 1, so row 1 is "nst_trSZR" and
// row 20 is "nst_rez_3".
const char* const kTimeNames[20] = {
    "nst_trSZR", "nst_tgSZR", "nst_trSZRA", "nst_tgSZRA", "nst_trSPP", "nst_twSPP", "nst_trAZZ",
    "nst_tgAZZ", "nst_tgPPZ", "nst_ti",    "nst_toz",   "nst_toza",  "nst_top",   "nst_towa",
    "nst_tU",    "nst_tip",   "nst_tos",   "nst_rez_1", "nst_rez_2", "nst_rez_3"};

// Row 6 is in minutes, rows 1–5 and 7–17 are in milliseconds, and rows 18–20 have no unit. For
// example, row 7 gives "ms" and row 18 gives "".
const char* TimeUnit(int row)
{
    if (row == 6)
        return "min";
    return row <= 17 ? "ms" : "";
}

// The start-up caption of permission box 801 + n.
std::string PermissionPlaceholder(int number)
{
    // Numbers map to running series. 801–820 give nast_SZR1–20, 821–830 give nast_PPZ1w–10w,
    // 831–840 give nast_PPZ1sb–10sb, 841–860 give nast_SPP1w–20w, 861–880 give nast_SPP1sb–20sb
    // and 881–890 give nast_rez1–10. Then 891–895 use the fixed list, 896–900 give nast_rez11–15,
    // 901 and 902 are fixed, and 903 on continue from nast_rez16. For example, 825 gives
    // "nast_PPZ5w", 893 gives "nast_PPZ", and 905 gives 905 − 887 = 18, "nast_rez18".
    auto series = [](const char* prefix, int index, const char* suffix) {
        return std::string(prefix) + std::to_string(index) + suffix;
    };
    if (number <= 820)
        return series("nast_SZR", number - 800, "");
    if (number <= 830)
        return series("nast_PPZ", number - 820, "w");
    if (number <= 840)
        return series("nast_PPZ", number - 830, "sb");
    if (number <= 860)
        return series("nast_SPP", number - 840, "w");
    if (number <= 880)
        return series("nast_SPP", number - 860, "sb");
    if (number <= 890)
        return series("nast_rez", number - 880, "");
    if (number <= 895) {
        const char* names[] = {"nast_SZR", "nast_SZRA", "nast_PPZ", "nast_SPP", "nast_AZZ"};
        return names[number - 891];
    }
    if (number <= 900)
        return series("nast_rez", number - 885, "");
    if (number == 901)
        return "nast_bl_po_SZR";
    if (number == 902)
        return "nast_bl_po_odc";
    return series("nast_rez", number - 887, "");
}

}  // namespace

// Builds a 21 × 3 grid: row 0 is the header and column 0 holds the setting names. Those fixed
// cells get only ItemIsEnabled, so they can't be selected or edited. The text is filled later by
// InitSettingNames.
QWidget* TForm1::BuildCzasyTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    sgCzasy_ = Make<QTableWidget>(ctl::sgCzasy, page);
    sgCzasy_->setRowCount(21);
    sgCzasy_->setColumnCount(3);
    sgCzasy_->horizontalHeader()->setVisible(false);
    sgCzasy_->verticalHeader()->setVisible(false);
    sgCzasy_->horizontalHeader()->setDefaultSectionSize(124);
    sgCzasy_->verticalHeader()->setDefaultSectionSize(18);
    sgCzasy_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem;
            // The first row and column are fixed.
            if (r == 0 || c == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().color(QPalette::Button));
            }
            sgCzasy_->setItem(r, c, item);
        }
    }
    layout->addWidget(sgCzasy_);
    return page;
}

QWidget* TForm1::BuildPrgDzialaniaTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    // The panel has no parent here; scroll->setWidget reparents it into the scroll area.
    auto* panel = Make<QWidget>(ctl::pnlProgramowanieDzialania, nullptr);
    // 510 px is tall enough for the longest column of 20 boxes, whose last box ends at 5 + 22 × 19
    // + 20 = 443.
    panel->setMinimumHeight(25 * 20 + 10);
    for (int number = ctl::FirstPermission; number <= ctl::LastPermission; ++number)
        Make<QCheckBox>(ctl::PermissionBox(number), panel);
    // The boxes have no layout. Panel events go to this form's eventFilter, and
    // pnlProgramowanieDzialaniaResize places them by hand.
    panel->installEventFilter(this);
    scroll->setWidget(panel);
    layout->addWidget(scroll);
    return page;
}

QWidget* TForm1::BuildPortyTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Builds one port box. The port number, 1 or 2, picks the names of its combo boxes, edit and
    // labels through the ctl::Port* helpers.
    auto group = [this, page](const char* name, const char* title, int port) {
        auto* box = Make<QGroupBox>(name, page);
        box->setTitle(QString::fromUtf8(title));
        auto* grid = new QGridLayout(box);
        // Each label is made under its own name, then fetched back through Widget(). This relies
        // on Make registering what it creates.
        auto field = [this, box, grid](const std::string& labelName, const char* label,
                                       QWidget* widget, int row) {
            Make<QLabel>(labelName, box)->setText(QString::fromUtf8(label));
            grid->addWidget(Widget(labelName), row, 0);
            grid->addWidget(widget, row, 1);
        };
        auto* bps = Make<QComboBox>(ctl::PortRate(port), box);
        // The combo boxes are editable, so a rate or parity outside these lists can be typed in.
        bps->setEditable(true);
        for (const char* rate : {"1200", "2400", "4800", "9600", "19200"})
            bps->addItem(rate);
        auto* par = Make<QComboBox>(ctl::PortParity(port), box);
        par->setEditable(true);
        for (const char* parity : {"Parzysta", "Nieparzysta", "Brak"})
            par->addItem(parity);
        field(ctl::PortRateLabel(port), "Bity na sekundę", bps, 0);
        field(ctl::PortParityLabel(port), "Parzystość", par, 1);
        field(ctl::PortAddressLabel(port), "Adres urządzenia",
              Make<QLineEdit>(ctl::PortAddress(port), box), 2);
        return box;
    };
    auto* row = new QHBoxLayout;
    row->addWidget(group(ctl::Port1GroupBox, "Port szeregowy 1 (RS-232)", 1));
    row->addWidget(group(ctl::Port2GroupBox, "Port szeregowy 2 (RS-485)", 2));
    layout->addLayout(row);
    auto* save = Make<QCheckBox>(ctl::port2_zapis_z_nastawami, page);
    save->setText(QString::fromUtf8(
        "Zapis parametrów portu szeregowego do KVO przy zapisie pozostałych nastaw"));
    layout->addWidget(save, 0, Qt::AlignLeft);
    auto* write = Make<QPushButton>(ctl::btnUstawPort2, page);
    write->setText("Zapisz parametry portu do KVO");
    connect(write, &QPushButton::clicked, this, [this] { btnUstawPort2Click(); });
    layout->addWidget(write, 0, Qt::AlignLeft);
    // The note starts hidden and read-only. Its width is set by AlignVersionNote.
    auto* note = Make<QPlainTextEdit>(ctl::verDescMemo, page);
    note->setReadOnly(true);
    note->setVisible(false);
    note->setMaximumHeight(60);
    layout->addWidget(note, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

// Uses the option's size hint, so the note is only as wide as the option's text once the text has
// been set.
void TForm1::AlignVersionNote()
{
    // The note and the option sit in one column: the same left edge, and the option's width.
    Widget(ctl::verDescMemo)->setFixedWidth(Widget(ctl::port2_zapis_z_nastawami)->sizeHint().width());
}

// Clears the cause names, then writes the grid header, the 20 names and their units. SetGridCell
// takes the column first, then the row. Last, every permission box gets its placeholder caption.
void TForm1::InitSettingNames()
{
    KvoNames().ClearCauseNames();
    const char* header[3] = {"Nastawa", "Wartość", "Jednostka"};
    for (int col = 0; col < 3; ++col)
        SetGridCell(col, 0, header[col]);
    for (int row = 1; row <= 20; ++row) {
        SetGridCell(0, row, kTimeNames[row - 1]);
        SetGridCell(2, row, TimeUnit(row));
    }
    for (int number = ctl::FirstPermission; number <= ctl::LastPermission; ++number)
        SetControlText(ctl::PermissionBox(number), PermissionPlaceholder(number));
}

// Width is (panel width − 40) / 7, clamped to 97–145. The 40 covers the 5 px left margin plus the
// 5 px after each of the seven columns. For example, an 800 px panel gives 760 / 7 = 108, while
// 1200 px gives 165, which is cut to 145.
void TForm1::pnlProgramowanieDzialaniaResize()
{
    QWidget* panel = Widget(ctl::pnlProgramowanieDzialania);
    const int width = std::clamp((panel->width() - 40) / 7, 97, 145);
    // The column groups follow the caption series in PermissionPlaceholder. A column's k-th box
    // sits at y = 5 + 22 × k.
    const std::pair<int, int> columns[7] = {{801, 820}, {821, 830}, {831, 840}, {841, 860},
                                            {861, 880}, {881, 890}, {891, 910}};
    int left = 5;
    for (const auto& [first, last] : columns) {
        for (int number = first; number <= last; ++number)
            Widget(ctl::PermissionBox(number))->setGeometry(left, 5 + 22 * (number - first), width, 20);
        left += width + 5;
    }
}
