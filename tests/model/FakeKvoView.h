#pragma once

#include "tests/model/ScriptedDialogs.h"
#include "tests/model/HeadlessKvoView.h"

// The main window as the model sees it, with dialogs answered from a script.
class FakeKvoView : public HeadlessKvoView {
public:
    IDialogService& Dialogs() override { return dialogs; }

    ScriptedDialogs dialogs;
};
