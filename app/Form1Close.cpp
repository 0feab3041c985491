// The window's part of its close: the close event, the question while the controller may still
// be in test mode, a signal's close, and the end that writes Kvo.ini once. The test mode decides
// (its close table); the window carries out what it says. The window calls close() itself only
// for a close it has carried out, so no box of the close is ever up inside a close() of the
// program's own, and a close of the window system while a box is up is blocked by the box.
#include <QCloseEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "app/Form1.h"
#include "device/MdbComp.h"
#include "model/KvoTestMode.h"
#include "model/nastawy.h"

void TForm1::closeEvent(QCloseEvent* event)
{
    event->setAccepted(closeFinished_ || CarryOutClose(kvo_->TestMode().Close()));
}

void TForm1::CloseOnSignal()
{
    if (CarryOutClose(kvo_->TestMode().Signal()))
        close();
}

int TForm1::EndProgram(int loopResult)
{
    // The loop may end without the window's close run to its end: that close ends here.
    if (!closeFinished_)
        FinishClose(kvo_->TestMode().End(), true);
    return loopResult != 0 || iniSaveFailed_ || ClosedInTestMode() ? EXIT_FAILURE : EXIT_SUCCESS;
}

bool TForm1::ClosedInTestMode() const
{
    return kvo_->TestMode().ClosedInTestMode();
}

bool TForm1::CarryOutClose(TCloseAction action)
{
    switch (action) {
    case TCloseAction::None:
        return false;
    case TCloseAction::Wait:
        ShowTestMode();
        return false;
    case TCloseAction::SayWaits:
        SayOnStandardError(kSignalCloseWaits);
        ShowTestMode();
        // The close waits for the stop's try; a box of the close goes at once all the same.
        if (closeBoxUp_)
            dialogs_.WithdrawBox();
        return false;
    case TCloseAction::Ask:
        return CarryOutClose(kvo_->TestMode().Answer(CloseBox(
            std::string(kTestModeWarning) + "\nCzy na pewno zamknąć program?", "Uwaga", TMsgButtons::YesNo)));
    case TCloseAction::Close:
    case TCloseAction::CloseStopped:
    case TCloseAction::CloseInTestMode:
        // A box of the close goes first: the step that put it up carries the close out.
        if (closeBoxUp_) {
            dialogs_.WithdrawBox();
            return false;
        }
        return FinishClose(action, false);
    }
    return false;
}

bool TForm1::FinishClose(TCloseAction action, bool afterLoop)
{
    if (finishingClose_)
        return closeFinished_;
    finishingClose_ = true;
    // A signal's close, or the end of the loop, is carried out for nobody at the screen: what it
    // has to say goes to standard error.
    const bool unattended = afterLoop || kvo_->TestMode().ClosingOnSignal();
    if (action == TCloseAction::CloseStopped)
        SayOnStandardError(kStoppedOnSignal);
    else if (action == TCloseAction::CloseInTestMode)
        SayOnStandardError(kTestModeWarning);
    timer1_->stop();
    if (Mdb().Active())
        CloseConnection();
    std::string error;
    iniSaveFailed_ = !SaveIniSettings(error);
    if (iniSaveFailed_) {
        Log(error);
        if (!unattended)
            CloseBox(error, "Błąd zapisu", TMsgButtons::Ok);
        // A signal while the box was up took it down.
        if (unattended || kvo_->TestMode().ClosingOnSignal())
            SayOnStandardError(error);
    }
    closeFinished_ = true;
    return true;
}

TMsgResult TForm1::CloseBox(const std::string& text, const std::string& title, TMsgButtons buttons)
{
    closeBoxUp_ = true;
    const TMsgResult answer = dialogs_.MessageBox(text, title, buttons);
    closeBoxUp_ = false;
    return answer;
}

void TForm1::SayOnStandardError(const std::string& text)
{
    std::fprintf(stderr, "kvo: %s\n", text.c_str());
}
