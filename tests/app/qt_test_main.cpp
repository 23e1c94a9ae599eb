// qt_test_main.cpp - GoogleTest inside a QApplication set up as the program
// sets it up, on the offscreen platform at 96 dpi unless told otherwise, so that
// pixel and size checks see exactly the window's own pixels; at a device pixel
// ratio of 1 unless TOLVEK_TEST_SCALE_FACTOR names another.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_SCALE_FACTOR", qgetenv("TOLVEK_TEST_SCALE_FACTOR"));  // 1 unless given
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_QPA_PLATFORMTHEME");  // a desktop theme's native dialogs hang headless runs
    QApplication application(argc, argv);
    app::setUpApplication(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
