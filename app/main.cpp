// main.cpp - starts TolvekLZH: the window and the files it was opened with, or
// one of the right-click menu's actions.
//
// One setting, the kind of self-extracting executable (the window's right-click
// menu, kept in the user's config folder); otherwise every start looks the
// same. Files named on the command line (a
// file manager's "open with") are handled once the window is on the screen: an
// LZH archive by its content is extracted, whatever its name; anything else is
// handled as a drop of it on the window. An action switch
// (app/core/start_switches.h) runs without the window, its boxes on their own,
// and the program ends with it. The archiver library is looked for at its fixed
// place beside the program (../lib/tolvek-lzh/).
#include <QApplication>
#include <cstdio>

#include "app/Form1.h"
#include "app/application.h"
#include "app/core/clsLZH_runner.h"
#include "app/core/start_action.h"
#include "app/core/start_switches.h"
#include "app/exe_kind_setting.h"
#include "app/qt_progress_archiver.h"
#include "app/qt_user_interface.h"
#include "app/qt_window_manager.h"
#include "app/start_files.h"
#include "platform/archiver_location.h"
#include "platform/dlopen_archiver.h"
#include "platform/posix_environment.h"
#include "platform/posix_file_system.h"
#include "platform/services.h"

namespace {

// --help, --version or a refusal on the terminal; nothing else happens.
int answerOnTerminal(const app::StartRequest& start) {
    const bool japanese = app::japaneseMessages();
    if (start.action == app::StartAction::Help) {
        std::fputs(app::startHelpText(japanese), stdout);
        return 0;
    }
    if (start.action == app::StartAction::Version) {
        std::fputs(app::startVersionText(), stdout);
        return 0;
    }
    std::fputs(app::startRefusalText(japanese, start.files.front()).c_str(), stderr);
    return 2;
}

bool onTerminal(app::StartAction action) {
    return action == app::StartAction::Help || action == app::StartAction::Version ||
           action == app::StartAction::Refused;
}

// The start's files as the drop of them would carry them.
std::vector<std::string> dropPaths(const std::vector<std::string>& files) {
    QStringList arguments{QCoreApplication::applicationFilePath()};
    for (const std::string& file : files) arguments << QString::fromStdString(file);
    return app::startFiles(arguments);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Help needs no display: answered before Qt looks for one. Qt's own options
    // (-platform ...) are only known once it has taken them out, below.
    const app::StartRequest early = app::readStartSwitches({argv + 1, argv + argc});
    if (early.action == app::StartAction::Help || early.action == app::StartAction::Version) {
        return answerOnTerminal(early);
    }

    QApplication application(argc, argv);
    app::setUpApplication(application);
    const QStringList qtArguments = QCoreApplication::arguments();
    std::vector<std::string> words;
    for (qsizetype i = 1; i < qtArguments.size(); ++i)
        words.push_back(qtArguments[i].toStdString());
    const app::StartRequest start = app::readStartSwitches(words);
    if (onTerminal(start.action)) return answerOnTerminal(start);

    platform::PosixFileSystem fileSystem;
    platform::PosixEnvironment environment;
    platform::DlopenArchiver library(platform::archiverLibraryPath(environment));
    app::QtProgressArchiver archiver(library);  // every call of the window, on a worker thread
    app::QtUserInterface ui;
    app::QtWindowManager windowManager;
    platform::Services services{ui, fileSystem, environment, archiver};
    app::ExeKindSetting exeKind(app::ExeKindSetting::defaultFile());
    app::ClsLzhRunner runner(services, exeKind);

    if (start.action != app::StartAction::Window) {
        return app::runStartAction(start.action, dropPaths(start.files), services, runner);
    }
    app::Form1 form(runner, fileSystem, ui, windowManager);
    form.setExeKindChoice(&exeKind);
    ui.setOwner(&form);
    archiver.setOwner(&form);
    form.show();
    form.openAtStart(dropPaths(start.files));
    return application.exec();
}
