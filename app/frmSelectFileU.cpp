/*
 * Lets the user pick one settings file from a list. The caller fills the list with Clear and
 * AddFile, may preselect a row with SelectFile, then calls Execute. fileName_ follows the
 * selection as it changes and is cleared by Cancel, so Execute reports a choice only for an
 * accepted dialog with a named row. The OK action is enabled only while a row is selected.
 */
#include "app/frmSelectFileU.h"
#include "app/QtText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/DialogService.h"
#include "platform/SysUtils.h"

// dialogs_ is held by reference, so it must outlive this dialog; Execute runs the dialog through
// it.
TfrmSelectFile::TfrmSelectFile(IDialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs)
{
    setObjectName("frmSelectFile");
    setWindowTitle("Wybierz plik nastaw");
    resize(494, 390);
    auto* layout = new QVBoxLayout(this);
    lvMain_ = new QTreeWidget(this);
    lvMain_->setObjectName("lvMain");
    lvMain_->setRootIsDecorated(false);
    lvMain_->setHeaderLabels({"Nazwa pliku"});
    lvMain_->header()->setSectionResizeMode(QHeaderView::Stretch);
    lvMain_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMain_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(lvMain_);

    acOk_ = new QAction("OK", this);
    acOk_->setObjectName("acOk");
    acCancel_ = new QAction("Anuluj", this);
    acCancel_->setObjectName("acCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QToolButton(this);
    ok->setObjectName("btnOk");
    ok->setDefaultAction(acOk_);
    auto* cancel = new QToolButton(this);
    cancel->setObjectName("btnCancel");
    cancel->setDefaultAction(acCancel_);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(acOk_, &QAction::triggered, this, [this] { Accept(); });
    connect(acCancel_, &QAction::triggered, this, [this] { acCancelExecute(); });
    connect(lvMain_, &QTreeWidget::itemDoubleClicked, this, [this] { Accept(); });
    connect(lvMain_, &QTreeWidget::itemSelectionChanged, this, [this] {
        lvMainSelectItem();
        ActionList1Update();
    });
    ActionList1Update();
}

void TfrmSelectFile::Clear()
{
    // Updates are off while the list is cleared, so it repaints once.
    lvMain_->setUpdatesEnabled(false);
    lvMain_->clear();
    lvMain_->setUpdatesEnabled(true);
    // Resets the chosen name and disables OK to match the emptied list.
    fileName_.clear();
    ActionList1Update();
}

void TfrmSelectFile::AddFile(const std::string& name)
{
    // The item is created with lvMain_ as its parent, which owns it; rows keep the order of the
    // calls.
    new QTreeWidgetItem(lvMain_, {Q(name)});
}

void TfrmSelectFile::SelectFile(const std::string& name)
{
    // A row of exactly that name wins over an earlier one that differs in letter case.
    QTreeWidgetItem* match = nullptr;
    // Example: with rows "a.txt" and "A.TXT" and the name "A.TXT", the first row becomes the match
    // by equality ignoring case and the loop goes on. "A.TXT" is then equal exactly, replaces it,
    // and ends the loop.
    for (int i = 0; i < lvMain_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvMain_->topLevelItem(i);
        const std::string caption = S(item->text(0));
        if (caption == name) {
            match = item;
            break;
        }
        if (!match && platform::SameText(caption, name))
            match = item;
    }
    // When no row matches, the current selection stays as it was.
    if (match) {
        lvMain_->setCurrentItem(match);
        match->setSelected(true);
    }
}

bool TfrmSelectFile::Execute()
{
    // With nothing selected, the first row is selected, so that OK starts enabled and fileName_
    // holds its name.
    if (lvMain_->selectedItems().isEmpty() && lvMain_->topLevelItemCount() > 0) {
        lvMain_->setCurrentItem(lvMain_->topLevelItem(0));
        lvMain_->topLevelItem(0)->setSelected(true);
    }
    const int result = dialogs_.ExecDialog(*this);
    // A dialog accepted with an empty name counts as no choice.
    return result == QDialog::Accepted && !fileName_.empty();
}

void TfrmSelectFile::Accept()
{
    const QList<QTreeWidgetItem*> selected = lvMain_->selectedItems();
    // Without a selection, OK does nothing and the dialog stays open.
    if (selected.isEmpty())
        return;
    fileName_ = S(selected.front()->text(0));
    accept();
}

void TfrmSelectFile::acCancelExecute()
{
    fileName_.clear();
    reject();
}

void TfrmSelectFile::lvMainSelectItem()
{
    const QList<QTreeWidgetItem*> selected = lvMain_->selectedItems();
    // Takes the first selected row; single-selection mode makes it the only one.
    fileName_ = selected.isEmpty() ? std::string() : S(selected.front()->text(0));
}

void TfrmSelectFile::ActionList1Update()
{
    acOk_->setEnabled(!lvMain_->selectedItems().isEmpty());
    // Cancel is always available.
    acCancel_->setEnabled(true);
}
