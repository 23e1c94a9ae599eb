// test_exe_kind.cpp - the window's one setting: the kind of self-extracting
// executable, chosen in its right-click menu, kept in a settings file for the
// next run, and used by the next self-extractor the window makes.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "app/Form1.h"
#include "app/core/clsLZH_runner.h"
#include "app/exe_kind_setting.h"
#include "app/qt_progress_archiver.h"
#include "app/qt_window_manager.h"
#include "drop_events.h"
#include "platform/dlopen_archiver.h"
#include "platform/posix_file_system.h"
#include "recording_runner.h"
#include "recording_user.h"
#include "temp_tree.h"

namespace {
namespace fs = std::filesystem;

// Drives a real Form1 through its right-click menu and checks where the choice ends up. The first
// test records operations and looks at the setting through successive ExeKindSetting objects on
// one file; the second runs the real archiver and looks at the files it leaves. There the window
// and the runner are given the same setting object, which is how a menu choice reaches the next
// operation.
class ProgramFolder final : public platform::Environment {
  public:
    std::string programFolder() override { return TOLVEK_PROGRAM_FOLDER; }
};

// Right-clicks the window and returns the menu it opens.
QMenu* rightClick(app::Form1& form) {
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 240),
                            form.mapToGlobal(QPoint(5, 240)));
    // sendEvent returns only after the window has handled the click, so the menu can be looked up
    // right away. This needs a menu that opens without a blocking loop of its own. The result is
    // null when no menu was made.
    QCoreApplication::sendEvent(&form, &click);
    return form.findChild<QMenu*>(QStringLiteral("exeKindMenu"));
}

// The menu's entries as "text" or "text *" for the checked one.
std::vector<std::string> entries(const QMenu& menu) {
    // Keeps the menu's order, so a comparison checks the order and the mark as well as the texts.
    std::vector<std::string> out;
    for (const QAction* action : menu.actions())
        out.push_back(action->text().toStdString() + (action->isChecked() ? " *" : ""));
    return out;
}

// Takes the whole text, without the " *" that entries() adds, and returns null when nothing
// matches.
QAction* entry(const QMenu& menu, const char* text) {
    for (QAction* action : menu.actions())
        if (action->text() == QString::fromUtf8(text)) return action;
    return nullptr;
}

bool waitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // qWait runs the event loop between looks, so the window's timers and queued work go on; a
        // plain sleep would hold them up.
        QTest::qWait(10);
    }
    return true;
}

TEST(ExeKindMenu, TheChoiceIsMadeInTheMenuAndKeptForTheNextRun) {
    TempTree tree;
    // TempTree makes only its root, so neither the file nor its config folder exists yet and the
    // first setting shows the default.
    const QString file = QString::fromStdString(tree.path("config/TolvekLZH.conf"));
    platform::PosixFileSystem fileSystem;
    RecordingUser user;
    RecordingRunner runner;
    app::QtWindowManager windowManager;
    {
        // This setting and its window end with the block, so the second half can only learn the
        // choice from what outlasts them.
        app::ExeKindSetting setting(file);
        EXPECT_EQ(setting.exeKind(), app::ExeKind::Linux) << "a first run makes a .run";
        app::Form1 form(runner, fileSystem, user, windowManager);
        form.setExeKindChoice(&setting);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QMenu* menu = rightClick(form);
        ASSERT_TRUE(menu) << "no menu on a right click";
        EXPECT_EQ(entries(*menu), (std::vector<std::string>{"自己解凍の形式: Linux (.run) *",
                                                            "自己解凍の形式: Windows (.exe)"}));
        // trigger() runs the entry without closing the menu, so the menu is hidden by hand.
        menu->hide();
        entry(*menu, "自己解凍の形式: Windows (.exe)")->trigger();
        EXPECT_EQ(setting.exeKind(), app::ExeKind::Windows);
    }
    // The next run of the program reads the file again.
    app::ExeKindSetting next(file);
    EXPECT_EQ(next.exeKind(), app::ExeKind::Windows);
    app::Form1 form(runner, fileSystem, user, windowManager);
    form.setExeKindChoice(&next);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QMenu* menu = rightClick(form);
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(*menu), (std::vector<std::string>{"自己解凍の形式: Linux (.run)",
                                                        "自己解凍の形式: Windows (.exe) *"}));
    menu->hide();
    entry(*menu, "自己解凍の形式: Linux (.run)")->trigger();
    // Another setting object must see the choice while "next" is still alive, so saving cannot
    // wait for its destructor.
    EXPECT_EQ(app::ExeKindSetting(file).exeKind(), app::ExeKind::Linux);
    EXPECT_TRUE(user.messages.empty()) << "choosing shows no box";
}

// A drop on the instant target with Windows chosen: the real operation and
// library make an .exe named after the file, and the archive goes.
TEST(ExeKindMenu, TheNextSelfExtractorIsOfTheKindChosen) {
    if (!fs::exists(TOLVEK_UNLHA_LIBRARY)) GTEST_SKIP() << "the archiver library is not built";
    TempTree tree;
    const std::string report = tree.file("d/report.txt");
    app::ExeKindSetting setting(QString::fromStdString(tree.path("config/TolvekLZH.conf")));
    platform::PosixFileSystem fileSystem;
    RecordingUser user;
    ProgramFolder environment;
    platform::DlopenArchiver library(TOLVEK_UNLHA_LIBRARY);
    app::QtProgressArchiver archiver(library);
    platform::Services services{user, fileSystem, environment, archiver};
    app::ClsLzhRunner runner(services, setting);
    app::QtWindowManager windowManager;
    app::Form1 form(runner, fileSystem, user, windowManager);
    form.setExeKindChoice(&setting);
    // The archiver has to exist before the runner, and the runner before the window, so the owner
    // can only be set now.
    archiver.setOwner(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QMenu* menu = rightClick(form);
    ASSERT_TRUE(menu);
    menu->hide();
    entry(*menu, "自己解凍の形式: Windows (.exe)")->trigger();
    const QLabel* soku = form.findChild<QLabel*>(QStringLiteral("soku"));
    ASSERT_TRUE(soku);
    // fileDrop returns an object without a parent, and dropAt only borrows it, so the test must
    // own it.
    std::unique_ptr<QMimeData> drop(fileDrop({report}));
    ASSERT_TRUE(dropAt(&form, soku->geometry().center(), *drop));
    const fs::path exe = tree.path("d/report.exe");
    // Both conditions are needed: the .exe may appear while the archive is still there, and before
    // the work starts there is no archive either.
    EXPECT_TRUE(waitUntil([&] {
        return fs::exists(exe) && !fs::exists(tree.path("d/report.LZH"));
    })) << "no report.exe, or the archive stayed";
    // A .run here would mean the default kind was used in spite of the menu.
    EXPECT_FALSE(fs::exists(tree.path("d/report.run")));
}

}  // namespace
