// The tab "Ustawienia transmisji PC" and the "Komunikacja" menu: the PC port's settings, the
// connect, read and disconnect commands and the choice of a settings file.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "model/ControlNames.h"
#include "model/KvoLink.h"
#include "app/Form1.h"
#include "app/Form1LayoutTools.h"
#include "app/QtText.h"
#include "app/frmSelectFileU.h"
#include "model/nastawy.h"
#include "controls/ToolsHB.h"

void TForm1::SetForms(TfrmDiff* diff, TfrmSelectFile* selectFile, TfrmRepeat* repeat)
{
    frmDiff_ = diff;
    frmSelectFile_ = selectFile;
    frmRepeat_ = repeat;
}

// Builds the PC port page. Every control is made through Make under a ctl name, and later calls
// such as SetControlText, Control and PortPC_COMDropDown find it by that name.
QWidget* TForm1::BuildPcPortTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The port's name is typed; the rest is chosen from the lists the master knows.
    auto* com = Make<QComboBox>(ctl::PortPC_COM, page);
    com->setEditable(true);
    com->installEventFilter(this);
    // Each list box is filled from PcPortChoices for its list kind, in the order that list gives.
    auto combo = [this, page](const char* name, TPcPortList list) {
        auto* box = Make<QComboBox>(name, page);
        for (const std::string& item : PcPortChoices(list))
            box->addItem(Q(item));
        return box;
    };
    auto* rate = combo(ctl::PortPC_rate, TPcPortList::Rate);
    auto* parity = combo(ctl::PortPC_parity, TPcPortList::Parity);
    auto* stopBits = combo(ctl::PortPC_StopBits, TPcPortList::StopBits);
    auto* address = Make<QSpinBox>(ctl::PortPC_Adr, page);
    // The spin box keeps the device address within 1 to 247. PortPC_ResetClick sets it back to 1
    // as text.
    address->setRange(1, 247);
    auto* grid = new QGridLayout;
    AddLabelledRows(grid, page,
                    {{"Port", com}, {"Bity na sekundę", rate}, {"Parzystość", parity},
                     {"Bity stopu", stopBits}, {"Adres urządzenia", address}});
    // A change in any of the five port controls sets portSettingsModified_. This includes the
    // changes made by PortPC_ResetClick's SetControlText. SaveSettingsFileAs clears the flag after
    // a successful write.
    auto mark = [this] { portSettingsModified_ = true; };
    for (QComboBox* box : {com, rate, parity, stopBits})
        connect(box, &QComboBox::currentTextChanged, this, mark);
    connect(address, &QSpinBox::valueChanged, this, mark);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    for (auto [name, text] : {std::pair{ctl::PortPC_Reset, "Ustawienia domyślne"},
                              {ctl::Connect, "Połącz"}, {ctl::Disconnect, "Rozłącz"}}) {
        auto* b = Make<QPushButton>(name, page);
        b->setText(QString::fromUtf8(text));
        buttons->addWidget(b);
    }
    ConnectClicks({{ctl::PortPC_Reset, &TForm1::PortPC_ResetClick},
                   {ctl::Connect, &TForm1::miConnectClick},
                   {ctl::Disconnect, &TForm1::DisconnectClick}});
    // The "Połączony" box is disabled, so it only displays a state and takes no input from the
    // user.
    auto* connected = Make<QCheckBox>(ctl::CheckBox_1, page);
    connected->setText(QString::fromUtf8("Połączony"));
    connected->setEnabled(false);
    buttons->addWidget(connected);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

void TForm1::ConnectLinkMenu()
{
    ConnectClicks({{ctl::miConnect, &TForm1::miConnectClick},
                      {ctl::Rozlcz1, &TForm1::DisconnectClick},
                      {ctl::N1, &TForm1::N1Click}});
}

// Refills the selection form with the given files and preselects current. If Execute returns
// false, chosen is left as it was and false is returned.
bool TForm1::ChooseSettingsFile(const std::vector<std::string>& files, const std::string& current,
                                std::string& chosen)
{
    frmSelectFile_->Clear();
    for (const std::string& name : files)
        frmSelectFile_->AddFile(name);
    frmSelectFile_->SelectFile(current);
    if (!frmSelectFile_->Execute())
        return false;
    chosen = frmSelectFile_->FileName();
    return true;
}

void TForm1::miConnectClick()
{
    // Any open link is closed first, so each connect starts from a closed port. A failed connect
    // shows the model's error text.
    CloseConnection();
    std::string err;
    std::int32_t serial = 0;
    if (!kvo_->Connect(err, serial, true))
        dialogs_.ShowMessage(err);
}

void TForm1::N1Click()
{
    // Clears status panel 1 before the read. Only a successful read brings the "tsPrgDzialania"
    // tab forward; a failure shows the error in a box.
    SetStatusText(1, "");
    std::string err;
    if (!kvo_->ReadSettingsFromDevice(err))
        dialogs_.MessageBox(err, "Błąd odczytu z KVO", TMsgButtons::Ok);
    else
        ActivateTab(ctl::tsPrgDzialania);
}

void TForm1::DisconnectClick()
{
    CloseConnection();
}

void TForm1::PortPC_ResetClick()
{
    // Only an explicit Yes resets. The defaults are written as texts into the controls, which
    // through the signals connected in BuildPcPortTab also marks the port settings modified.
    if (dialogs_.MessageBox("Czy na pewno przywrócić ustawienia domyślne portu ?", "Uwaga",
                            TMsgButtons::YesNo) != TMsgResult::Yes)
        return;
    SetControlText(ctl::PortPC_COM, "COM1");
    SetControlText(ctl::PortPC_rate, "19200");
    SetControlText(ctl::PortPC_parity, "Brak");
    SetControlText(ctl::PortPC_StopBits, "1");
    SetControlText(ctl::PortPC_Adr, "1");
}

void TForm1::PortPC_COMDropDown()
{
    // Rebuilds the editable port list from the serial ports found. clear() would drop the typed
    // text, so it is read first and put back, even when it is not among the new items.
    std::vector<std::string> ports;
    ListSerialPorts(ports);
    auto* box = static_cast<QComboBox*>(Control(ctl::PortPC_COM));
    const QString text = box->currentText();
    box->clear();
    for (const std::string& port : ports)
        box->addItem(Q(port));
    box->setCurrentText(text);
}
