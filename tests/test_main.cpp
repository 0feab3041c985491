/*
 * Entry point for the test executable: it sets up a private home, starts Google Test and runs the
 * program's start-up code before any test.
 */
#include <gtest/gtest.h>

#include "tests/support/TestHome.h"

#ifdef KVO_TEST_QT
#include "startup/StartUp.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdlib>
#else
#include "startup/CoreStartUp.h"
#endif

int main(int argc, char** argv)
{
    const TestHome home;
    testing::InitGoogleTest(&argc, argv);
#ifdef KVO_TEST_QT
    // Overwrite flag 0 keeps a platform that the runner has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication app(argc, argv);
    StartUp();
#else
    StartUpCore();
#endif
    return RUN_ALL_TESTS();
}
