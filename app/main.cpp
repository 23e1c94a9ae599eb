// main.cpp - starts TolvekLZH: the window, and the files it was opened with.
//
// No settings: every start looks the same. Files named on the command line (a
// file manager's "open with") are handled once the window is on the screen: an
// LZH archive by its content is extracted, whatever its name; anything else is
// handled as a drop of it on the window. The archiver library is looked for at its fixed place
// beside the program (../lib/tolvek-lzh/).
#include <QApplication>

#include "app/Form1.h"
#include "app/application.h"
#include "app/core/clsLZH_runner.h"
#include "app/qt_progress_archiver.h"
#include "app/qt_user_interface.h"
#include "app/qt_window_manager.h"
#include "app/start_files.h"
#include "platform/archiver_location.h"
#include "platform/dlopen_archiver.h"
#include "platform/posix_environment.h"
#include "platform/posix_file_system.h"
#include "platform/services.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    app::setUpApplication(application);

    platform::PosixFileSystem fileSystem;
    platform::PosixEnvironment environment;
    platform::DlopenArchiver library(platform::archiverLibraryPath(environment));
    app::QtProgressArchiver archiver(library);  // every call of the window, on a worker thread
    app::QtUserInterface ui;
    app::QtWindowManager windowManager;
    platform::Services services{ui, fileSystem, environment, archiver};
    app::ClsLzhRunner runner(services);

    app::Form1 form(runner, fileSystem, ui, windowManager);
    ui.setOwner(&form);
    archiver.setOwner(&form);
    form.show();
    form.openAtStart(app::startFiles(QCoreApplication::arguments()));
    return application.exec();
}
