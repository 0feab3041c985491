#include <gtest/gtest.h>

#include "startup/StartUp.h"

#ifdef KVO_TEST_QT
#include <QApplication>
#include <QStyleFactory>
#include <cstdlib>
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
#ifdef KVO_TEST_QT
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication app(argc, argv);
#endif
    StartUp();
    return RUN_ALL_TESTS();
}
