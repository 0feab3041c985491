// The Qt dialog service's real message boxes, offscreen: the withdrawal of the box that is up,
// and the main window's close question, which a signal withdraws and a close box clicked again
// leaves up.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <qpa/qwindowsysteminterface.h>

#include <functional>

#include "app/QtDialogService.h"
#include "tests/app/RoadFixture.h"

namespace {

// Acts on each message box as it comes up, in the order given; a box nobody acts on is left up.
class BoxWatcher {
public:
    using Act = std::function<void(QMessageBox&)>;
    BoxWatcher()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    void Then(Act act) { acts_.push_back(std::move(act)); }
    // The texts of the boxes seen, in order.
    const std::vector<std::string>& Seen() const { return seen_; }

private:
    void Look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == last_ || acts_.empty())
            return;
        last_ = box;
        seen_.push_back(box->text().toStdString());
        const Act act = std::move(acts_.front());
        acts_.erase(acts_.begin());
        act(*box);
    }

    QTimer timer_;
    std::vector<Act> acts_;
    std::vector<std::string> seen_;
    QPointer<QMessageBox> last_;  // null once that box is gone, so that a box made in its place counts
};

}  // namespace

// Each kind of box withdrawn answers Cancel; of two boxes one inside the other, the inner one
// goes first; with no box up there is nothing to withdraw.
TEST(QtDialogService, WithdrawsTheBoxThatIsUpWithCancel)
{
    TQtDialogService dialogs;
    EXPECT_FALSE(dialogs.WithdrawBox());
    for (const TMsgButtons buttons : {TMsgButtons::Ok, TMsgButtons::YesNo, TMsgButtons::OkCancel}) {
        SCOPED_TRACE(static_cast<int>(buttons));
        bool withdrawn = false;
        QTimer::singleShot(0, [&] { withdrawn = dialogs.WithdrawBox(); });
        EXPECT_EQ(dialogs.MessageBox("pytanie", "Uwaga", buttons), TMsgResult::Cancel);
        EXPECT_TRUE(withdrawn);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    TMsgResult inner = TMsgResult::Ok;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { dialogs.WithdrawBox(); });
        inner = dialogs.MessageBox("wewnątrz", "Uwaga", TMsgButtons::YesNo);
        EXPECT_NE(QApplication::activeModalWidget(), nullptr) << "the outer box stays";
        dialogs.WithdrawBox();
    });
    EXPECT_EQ(dialogs.MessageBox("na zewnątrz", "Uwaga", TMsgButtons::YesNo), TMsgResult::Cancel);
    EXPECT_EQ(inner, TMsgResult::Cancel);
    EXPECT_FALSE(dialogs.WithdrawBox());
}

// The main window with the Qt service's real boxes against the in-process simulator, a test
// running: its start's question answered Yes and its bit confirmed.
class QtBoxRoad : public Road {
protected:
    TForm1& StartTest()
    {
        WriteSettings("KVO001.txt", "Komentarz:\r\n-----\r\nTest we-wy:\r\n");
        TForm1Options options;
        options.configDir = (root / "config").string();
        options.programDir = (root / "program").string();
        options.programFile = (root / "program" / "kvo").string();
        options.sleeper = &sleeper;
        options.portFactory = [this] { return std::make_unique<RoadPort>(sim, opens, refused); };
        windows = std::make_unique<TKvoApplication>(qtDialogs, std::move(options));
        TForm1& form = windows->Form1();
        qtDialogs.SetParent(&form);
        form.show();
        EXPECT_TRUE(WaitFor([&] { return form.StartedUp(); }, 5000));
        form.findChild<QTimer*>("TestTimer")->setInterval(20);
        sim.Set(1272, 0);
        boxes.Then([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        static_cast<QToolButton*>(form.Control("btnTEST1"))->click();
        EXPECT_EQ(form.TestMode(), TTestState::Outputs);
        EXPECT_TRUE(WaitFor([&] { return sim.Get(1272) == 0x8000; }, 2000));
        return form;
    }
    void TearDown() override
    {
        windows.reset();
        Road::TearDown();
    }

    TQtDialogService qtDialogs;
    BoxWatcher boxes;
    std::unique_ptr<TKvoApplication> windows;
};

// The controller falls silent, the user closes the window and the question comes; the signal's
// call while it is up takes it down, and the window closes after one more try of the stop.
// Nobody answers the question; after 3 s it would be answered No.
TEST_F(QtBoxRoad, ASignalTakesDownTheRealCloseQuestionAndTheWindowCloses)
{
    TForm1& form = StartTest();
    sim.AddFault({6, 1272, SimFault::Silence});
    boxes.Then([&form](QMessageBox& box) {
        form.CloseOnSignal();
        QTimer::singleShot(3000, &box, [&box] { box.button(QMessageBox::No)->click(); });
    });
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(WaitFor([&] { return !form.isVisible(); }, 5000));
    EXPECT_TRUE(form.ClosedInTestMode());
    EXPECT_EQ(boxes.Seen().size(), 2u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The close box clicked again while the close's question is up, as the window system sends it:
// the question stays, and only its Yes closes the window, which writes Kvo.ini. The question
// comes from the test timer's step, after the user's close waited for the stop's try and
// "Rozłącz" came in the same second; or straight from the user's close after "Rozłącz".
TEST_F(QtBoxRoad, ASecondClickOfTheCloseBoxWhileTheQuestionIsUpIsIgnored)
{
    const std::string question = "KVO może być nadal w trybie testu: nie potwierdziło polecenia KONIEC TESTU.\n"
                                 "Czy na pewno zamknąć program?";
    for (const bool fromTheTimer : {true, false}) {
        SCOPED_TRACE(fromTheTimer ? "asked from the timer's step" : "asked from the user's close");
        TForm1& form = StartTest();
        const std::filesystem::path ini = root / "config" / "Kvo.ini";
        std::filesystem::remove(ini);
        const auto clickCloseBox = [&form] {
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                form.windowHandle());
        };
        bool stayed = false;
        boxes.Then([&](QMessageBox& box) {
            clickCloseBox();
            QCoreApplication::processEvents();
            stayed = QApplication::activeModalWidget() == &box && box.isVisible() && form.isVisible();
            box.button(QMessageBox::Yes)->click();
        });
        if (fromTheTimer)
            clickCloseBox();
        static_cast<QAction*>(form.Control("Rozlcz1"))->trigger();
        if (!fromTheTimer)
            clickCloseBox();
        EXPECT_TRUE(WaitFor([&] { return !form.isVisible(); }, 5000));
        EXPECT_TRUE(stayed) << "the second click closed the question";
        EXPECT_EQ(boxes.Seen().back(), question);
        EXPECT_TRUE(std::filesystem::exists(ini));
        EXPECT_FALSE(form.ClosedInTestMode());
        EXPECT_FALSE(form.IniSaveFailed());
        windows.reset();
    }
}
