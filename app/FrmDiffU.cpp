#include "app/FrmDiffU.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/QtText.h"

TfrmDiff::TfrmDiff(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDiff");
    setWindowTitle("Wykaz zmian");
    resize(558, 474);
    auto* layout = new QVBoxLayout(this);
    lvDiffList_ = new QTreeWidget(this);
    lvDiffList_->setObjectName("lvDiffList");
    // A flat list: no expand markers, and a click selects the whole row.
    lvDiffList_->setRootIsDecorated(false);
    lvDiffList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvDiffList_->setHeaderLabels({"Nastawa", QString::fromUtf8("Aktualna wartość (KVO)"),
                                  QString::fromUtf8("Nowa wartość (PC)")});
    lvDiffList_->header()->resizeSection(0, 150);
    lvDiffList_->header()->resizeSection(1, 170);
    lvDiffList_->header()->resizeSection(2, 170);
    layout->addWidget(lvDiffList_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK_ = new QPushButton("Zapisz", this);
    btnOK_->setObjectName("btnOK");
    btnCancel_ = new QPushButton("Anuluj", this);
    btnCancel_->setObjectName("btnCancel");
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    layout->addLayout(buttons);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDiff::Clear()
{
    // Repainting is held off while the items are removed, then allowed again.
    lvDiffList_->setUpdatesEnabled(false);
    lvDiffList_->clear();
    lvDiffList_->setUpdatesEnabled(true);
    rows_.clear();
}

void TfrmDiff::AddDiff(const std::string& name, const std::string& deviceValue,
                       const std::string& newValue)
{
    // The same row goes to rows_ and to the tree, so Rows() matches what is shown.
    rows_.push_back({name, deviceValue, newValue});
    new QTreeWidgetItem(lvDiffList_, {Q(name), Q(deviceValue), Q(newValue)});
}

void TfrmDiff::EndList()
{
    if (rows_.empty()) {
        // The placeholder goes only into the tree, so Rows() stays empty.
        new QTreeWidgetItem(lvDiffList_, {"Brak zmian", QString(), QString()});
        btnCancel_->setFocus();
    } else {
        btnOK_->setFocus();
    }
}
