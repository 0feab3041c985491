#pragma once

#include <QDialog>

#include <string>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class IDialogService;

// The choice of one of several settings files that match a controller.
class TfrmSelectFile : public QDialog {
    Q_OBJECT
public:
    TfrmSelectFile(IDialogService& dialogs, QWidget* parent = nullptr);

    void Clear();
    void AddFile(const std::string& name);
    // Selects the row named Name: the first of that exact name, else the first equal ignoring case.
    void SelectFile(const std::string& name);
    // Shows the dialog; True when it was closed with OK and a name was chosen.
    bool Execute();
    const std::string& FileName() const { return fileName_; }

    // The dialog's own handlers.
    void Accept();
    void acCancelExecute();
    void ActionList1Update();
    QTreeWidget& List() { return *lvMain_; }

private:
    void lvMainSelectItem();

    IDialogService& dialogs_;
    QTreeWidget* lvMain_ = nullptr;
    QAction* acOk_ = nullptr;
    QAction* acCancel_ = nullptr;
    std::string fileName_;
};
