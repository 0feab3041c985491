#include "app/KvoApplication.h"

#include "app/FrmDiffU.h"
#include "app/frmRepeatU.h"
#include "app/frmSelectFileU.h"

TKvoApplication::TKvoApplication(IDialogService& dialogs, TForm1Options options)
    : form1_(std::make_unique<TForm1>(dialogs, std::move(options)))
{
    frmDiff_ = new TfrmDiff(form1_.get());
    frmSelectFile_ = new TfrmSelectFile(dialogs, form1_.get());
    frmRepeat_ = new TfrmRepeat(form1_.get());
    form1_->SetForms(frmDiff_, frmSelectFile_, frmRepeat_);
}

TKvoApplication::~TKvoApplication() = default;
