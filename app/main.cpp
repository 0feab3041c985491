// kvo: the service and configuration program of the KVO controller.
#include <QApplication>

#include <string>
#include <vector>

#include "app/KvoApplication.h"
#include "app/QtDialogService.h"
#include "platform/SysInfo.h"
#include "startup/StartUp.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("KVO");
    StartUp();

    TForm1Options options;
    options.configDir = ConfigDir();
    options.programDir = QCoreApplication::applicationDirPath().toStdString();
    options.programFile = QCoreApplication::applicationFilePath().toStdString();
    for (int i = 0; i < argc; ++i)
        options.commandLine.emplace_back(argv[i]);

    TQtDialogService dialogs;
    TKvoApplication windows(dialogs, std::move(options));
    dialogs.SetParent(&windows.Form1());
    windows.Form1().show();
    return QApplication::exec();
}
