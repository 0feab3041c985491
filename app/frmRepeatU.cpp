#include "app/frmRepeatU.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TfrmRepeat::TfrmRepeat(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmRepeat");
    setWindowTitle("Powtarzanie polecenia");
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    resize(450, 175);
    auto* layout = new QGridLayout(this);
    auto* title = new QLabel(QString::fromUtf8("Wykonuję polecenie:"), this);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    lbPolecenie_ = new QLabel(this);
    lbPolecenie_->setObjectName("lbPolecenie");
    lbPolecenie_->setStyleSheet("color: blue");
    lbLicznik_ = new QLabel("0", this);
    lbLicznik_->setObjectName("lbLicznik");
    btnCancel_ = new QPushButton("Przerwij", this);
    btnCancel_->setObjectName("btnCancel");
    layout->addWidget(title, 0, 0, 1, 2);
    layout->addWidget(lbPolecenie_, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QString::fromUtf8("Licznik poleceń"), this), 2, 0);
    layout->addWidget(lbLicznik_, 2, 1);
    layout->addWidget(btnCancel_, 3, 1, Qt::AlignRight);
}
