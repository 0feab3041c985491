// Writing the settings to the controller: the menu item "Zapis nastaw do KVO", the button
// "Zapisz parametry portu do KVO" (connected with the tab "Porty KVO") and the list of changes.
#include <QAction>

#include "model/ControlNames.h"
#include "app/Form1.h"
#include "app/FrmDiffU.h"
#include "model/nastawy.h"

namespace {

// The titles of the box that says how a failed write left the controller.
struct TOutcomeTitles {
    // One title for each way a failed write can leave the controller.
    const char* notStored;
    const char* partlyStored;
    const char* unknown;
};

// Any outcome other than PartlyStored and Unknown gets the notStored title.
const char* OutcomeTitle(TSettingsWriteOutcome outcome, const TOutcomeTitles& titles)
{
    if (outcome == TSettingsWriteOutcome::PartlyStored)
        return titles.partlyStored;
    return outcome == TSettingsWriteOutcome::Unknown ? titles.unknown : titles.notStored;
}

}  // namespace

void TForm1::ConnectWriteMenu()
{
    ConnectClicks({{ctl::miWriteCfgToPLC, &TForm1::miWriteCfgToPLCClick}});
}

void TForm1::miWriteCfgToPLCClick()
{
    // Only user level 2 may write; any other level gets a notice and nothing is sent.
    if (kvo_->GetUserLevel() != 2) {
        dialogs_.MessageBox("Aby przesłać konfigurację do urządzenia, musisz się zalogować jako Operator",
                            "Informacja", TMsgButtons::Ok);
        return;
    }
    // Status panel 1 is cleared so an earlier message does not stay next to this write.
    SetStatusText(1, "");
    std::string err;
    // A failed write with an empty message shows no box.
    if (!kvo_->WriteSettingsToDevice(err) && !err.empty())
        dialogs_.MessageBox(err,
                            OutcomeTitle(kvo_->WriteOutcome, {"Nastawy nie zostały zapisane",
                                                              "Nastawy zostały zapisane tylko częściowo",
                                                              "Nie wiadomo, czy nastawy zostały zapisane"}),
                            TMsgButtons::Ok);
}

void TForm1::btnUstawPort2Click()
{
    // Anything but Yes leaves before the port settings are even gathered.
    if (dialogs_.MessageBox("Czy na pewno chcesz zapisać konfigurację portu szeregowego 2 do KVO ?",
                            "Zapisać ustawienia portu 2 do KVO ?", TMsgButtons::YesNo) != TMsgResult::Yes)
        return;
    std::string err;
    // The write runs only after the settings are gathered; its failure title follows WriteOutcome,
    // plain "Błąd" when nothing was stored.
    if (!kvo_->GetPort2Settings(err))
        dialogs_.MessageBox(err, "Błąd", TMsgButtons::Ok);
    else if (!kvo_->WritePort2Settings(err))
        dialogs_.MessageBox(err,
                            OutcomeTitle(kvo_->WriteOutcome, {"Błąd", "Nastawy portu 2 zapisane tylko częściowo",
                                                              "Nie wiadomo, czy zapisano nastawy portu 2"}),
                            TMsgButtons::Ok);
}

bool TForm1::ShowChanges(const std::vector<TDiffObj>& rows)
{
    // Clearing first keeps rows of an earlier call out of the list.
    frmDiff_->Clear();
    for (const TDiffObj& row : rows)
        frmDiff_->AddDiff(row.Name, row.DeviceValue, row.NewValue);
    frmDiff_->EndList();
    // True only for "Zapisz"; "Anuluj", Esc or closing the window give False.
    return dialogs_.ExecDialog(*frmDiff_) == QDialog::Accepted;
}
