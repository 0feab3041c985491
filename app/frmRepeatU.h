#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The window that shows a repeated command and its count.
class TfrmRepeat : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRepeat(QWidget* parent = nullptr);

private:
    QLabel* lbPolecenie_ = nullptr;
    QLabel* lbLicznik_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
