/*
 * Creates the main window, then its three dialogs as its children, and hands them to it through
 * SetForms. Also loads Qt's Polish texts into the application.
 */
#include "app/KvoApplication.h"

#include "app/FrmDiffU.h"
#include "app/frmRepeatU.h"
#include "app/frmSelectFileU.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

TKvoApplication::TKvoApplication(IDialogService& dialogs, TForm1Options options)
    : form1_(std::make_unique<TForm1>(dialogs, std::move(options)))
{
    // As children of form1_ the dialogs are deleted by Qt with it, when the unique_ptr destroys
    // form1_.
    frmDiff_ = new TfrmDiff(form1_.get());
    frmSelectFile_ = new TfrmSelectFile(dialogs, form1_.get());
    frmRepeat_ = new TfrmRepeat(form1_.get());
    form1_->SetForms(frmDiff_, frmSelectFile_, frmRepeat_);
}

TKvoApplication::~TKvoApplication() = default;

bool InstallPolishQtTexts(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    // On a failed load the translator is deleted here; on success the application, its parent,
    // owns it.
    if (!translator->load("qtbase_pl", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
