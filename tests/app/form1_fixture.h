// form1_fixture.h - the real window, shown offscreen, over the real file system,
// with its operations recorded instead of run and its own boxes answered OK.
#pragma once

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <memory>

#include "app/Form1.h"
#include "app/face_button.h"
#include "app/qt_window_manager.h"
#include "platform/posix_file_system.h"
#include "qt_print.h"
#include "recording_runner.h"
#include "recording_user.h"
#include "temp_tree.h"

// Opens a real Form1 before each test and finds its child controls by object name, so that tests
// can press, drop on and read them directly. SetUp checks each lookup, so a renamed or missing
// control fails there instead of crashing a test later. A derived fixture that overrides SetUp has
// to call this one first, because the control pointers stay null until it has run.
class Form1Test : public testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<app::Form1>(runner, fileSystem, user, windowManager);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ForB = form->findChild<app::FaceButton*>("ForB");
        KUV = form->findChild<app::FaceButton*>("KUV");
        FolderButton = form->findChild<app::FaceButton*>("FolderButton");
        soku = form->findChild<QLabel*>("soku");
        Line1 = form->findChild<QFrame*>("Line1");
        Label1 = form->findChild<QLabel*>("Label1");
        ASSERT_TRUE(ForB && KUV && FolderButton && soku && Line1 && Label1);
    }

    // Renders the whole window anew on each call, so it sees the current paint; the point is in
    // window coordinates.
    QColor pixel(QPoint at) { return form->grab().toImage().pixelColor(at); }

    TempTree tree;
    platform::PosixFileSystem fileSystem;
    RecordingUser user;
    RecordingRunner runner;
    app::QtWindowManager windowManager;
    // Declared after the objects it is built from, so it is destroyed before them.
    std::unique_ptr<app::Form1> form;

    // The pointers below own nothing and dangle once form is gone.
    app::FaceButton* ForB = nullptr;
    app::FaceButton* KUV = nullptr;
    app::FaceButton* FolderButton = nullptr;
    QLabel* soku = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* Label1 = nullptr;
};
