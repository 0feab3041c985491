#pragma once

#include "tests/app/ScriptedDialogs.h"
#include "tests/support/HeadlessKvoView.h"

// The main window as the model sees it, with dialogs answered from a script.
class FakeKvoView : public HeadlessKvoView {
public:
    IDialogService& Dialogs() override { return dialogs; }

    ScriptedDialogs dialogs;
};
