// kvo: the service and configuration program of the KVO controller.
#include <QApplication>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/KvoApplication.h"
#include "app/QtDialogService.h"
#include "app/QtText.h"
#include "app/SignalCloser.h"
#include "platform/SysInfo.h"
#include "recorder/Nua1Interface.h"
#include "startup/StartUp.h"

int main(int argc, char** argv)
{
    // Past a file size limit a write fails with EFBIG and is reported, instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the process locale from the environment, so the system's reasons (strerror) come in
    // the user's language; numbers in files never go through the C locale.
    QApplication application(argc, argv);
    QApplication::setApplicationName("KVO");
    InstallPolishQtTexts(application);
    StartUp();

    TForm1Options options;
    options.configDir = ConfigDir();
    options.programDir = S(QCoreApplication::applicationDirPath());
    options.programFile = S(QCoreApplication::applicationFilePath());
    for (int i = 0; i < argc; ++i)
        options.commandLine.emplace_back(argv[i]);

    TQtDialogService dialogs;
    TKvoApplication windows(dialogs, std::move(options));
    dialogs.SetParent(&windows.Form1());
    // The recorder library asks which NUA-1 recording to read through the program's dialogs.
    SetNua1InputQuery([&dialogs](const std::string& caption, const std::string& prompt, std::string& value) {
        return dialogs.InputQuery(caption, prompt, value);
    });
    // A stop from the terminal or the system closes the window as its close box does.
    const TSignalCloser closer([&windows] { windows.Form1().CloseOnSignal(); });
    windows.Form1().show();
    const int status = windows.Form1().EndProgram(QApplication::exec());
    SetNua1InputQuery(nullptr);
    return status;
}
