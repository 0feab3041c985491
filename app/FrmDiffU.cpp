#include "app/FrmDiffU.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmDiff::TfrmDiff(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDiff");
    setWindowTitle("Wykaz zmian");
    resize(558, 474);
    auto* layout = new QVBoxLayout(this);
    lvDiffList_ = new QTreeWidget(this);
    lvDiffList_->setObjectName("lvDiffList");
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
