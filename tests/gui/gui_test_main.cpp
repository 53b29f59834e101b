/*
 * Runs the GUI tests: gtest takes its flags, the process is prepared, then one QApplication hosts
 * every test.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "desktop/desktop_session.h"

int main(int argc, char** argv) {
    // gtest removes its own flags from argv here, so QApplication is left with only the remaining
    // arguments.
    testing::InitGoogleTest(&argc, argv);
    zemorix::desktop::PrepareProcess();
    QApplication application(argc, argv);
    zemorix::desktop::SetUpApplication(application);
    return RUN_ALL_TESTS();
}
