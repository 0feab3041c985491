#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "model/KvoView.h"

class QPushButton;
class QTreeWidget;

// The list of changed settings shown before a write: "Zapisz" accepts, "Anuluj" or Esc rejects.
// It keeps its rows until the next Clear.
class TfrmDiff : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDiff(QWidget* parent = nullptr);

    void Clear();
    void AddDiff(const std::string& name, const std::string& deviceValue, const std::string& newValue);
    // Ends the list: the row "Brak zmian" and the focus on "Anuluj" when it is empty, else the
    // focus on "Zapisz".
    void EndList();

    const std::vector<TDiffObj>& Rows() const { return rows_; }
    QTreeWidget& List() { return *lvDiffList_; }
    QPushButton& OkButton() { return *btnOK_; }
    QPushButton& CancelButton() { return *btnCancel_; }

private:
    QTreeWidget* lvDiffList_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    std::vector<TDiffObj> rows_;
};
