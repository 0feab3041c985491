// The settings-file commands of the "Nastawy" menu.
#include <QAction>

#include "app/ControlNames.h"
#include "app/Form1.h"
#include "app/nastawy.h"
#include "platform/SysUtils.h"

void TForm1::ConnectSettingsFileMenu()
{
    connect(static_cast<QAction*>(Control(ctl::miNastawyOpen)), &QAction::triggered, this,
            [this] { miNastawyOpenClick(); });
}

void TForm1::OpenSettingsFile()
{
    openDialogFileName_ = platform::ChangeFileExt(openDialogFileName_, ".txt");
    std::string err;
    if (kvo_->LoadFromFile(openDialogFileName_, err))
        SetCaption(openDialogFileName_);
    else
        dialogs_.MessageBox(err, "Błąd", TMsgButtons::Ok);
}

void TForm1::miNastawyOpenClick()
{
    SetStatusText(1, "");
    std::string name = openDialogFileName_;
    if (!dialogs_.OpenFileDialog("Text files (*.txt)|*.TXT", name))
        return;
    openDialogFileName_ = name;
    OpenSettingsFile();
    UpdateViewForDeviceType();
}

void TForm1::SetOpenDialogFileName(const std::string& fileName)
{
    openDialogFileName_ = fileName;
}

void TForm1::SetSaveDialogFileName(const std::string& fileName)
{
    saveDialogFileName_ = fileName;
}
