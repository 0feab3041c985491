#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// The list of changed settings shown before a write.
class TfrmDiff : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDiff(QWidget* parent = nullptr);

    QTreeWidget& List() { return *lvDiffList_; }

private:
    QTreeWidget* lvDiffList_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
