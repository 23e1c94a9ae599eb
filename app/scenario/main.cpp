// tolvek-scenario - runs one front-end operation from a JSON scenario file.
//
//   tolvek-scenario SCENARIO.json
//
// The operation is the real clsLZH on the real file system and the real
// archiver library (found beside this program, as the window finds it); only
// the user is scripted. Prints one JSON line per outside effect, then
// {"event":"end"} and exits 0, or {"event":"error","why":...} and exits 2.
#include <fstream>
#include <iostream>

#include "app/scenario/recording_archiver.h"
#include "app/scenario/recording_file_system.h"
#include "app/scenario/scenario.h"
#include "app/scenario/scenario_environment.h"
#include "app/scenario/script_error.h"
#include "app/scenario/scripted_user.h"
#include "app/scenario/transcript.h"
#include "app/scenario/window_actions.h"
#include "archive/clsLZH.h"
#include "platform/archiver_location.h"
#include "platform/dlopen_archiver.h"
#include "platform/posix_environment.h"
#include "platform/posix_file_system.h"

namespace app {
namespace {

constexpr int kScriptErrorStatus = 2;

// The folder the operation sees as the program's; "missing" moves it to a
// place whose lib/tolvek-lzh/ holds nothing.
std::string programFolderFor(const Scenario& scenario) {
    std::string folder = scenario.programFolder ? *scenario.programFolder
                                                : platform::PosixEnvironment().programFolder();
    if (!scenario.archiverPresent) folder += "/no-archiver/bin";
    return folder;
}

void run(const Scenario& scenario, Transcript& transcript) {
    ScenarioEnvironment environment(programFolderFor(scenario));
    platform::PosixFileSystem realFileSystem;
    platform::DlopenArchiver realArchiver(platform::archiverLibraryPath(environment));

    ScriptedUser user(scenario.answers, transcript);
    RecordingFileSystem fileSystem(realFileSystem, scenario.failLookups, transcript);
    RecordingArchiver archiver(realArchiver, transcript);
    platform::Services services{user, fileSystem, environment, archiver};

    archive::clsLZH operation(services);
    if (scenario.dropStr) operation.dropStr(*scenario.dropStr);
    if (scenario.sokuExe) operation.sokuExe(true);
    if (scenario.windowsExe) operation.windowsExe(true);
    if (scenario.operation == Operation::LZH_Files) {
        operation.LZH_Files();
    } else {
        operation.LZH_Folder();
    }
    user.checkAllUsed();
}

nlohmann::json readScenarioFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(std::string("cannot read ") + path);
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw ScriptError(std::string(path) + " is not JSON: " + e.what());
    }
}

// The whole program: the transcript on stdout, and the exit status.
int runScenarioFile(int argc, char** argv) {
    Transcript transcript(std::cout);
    try {
        if (argc != 2) throw ScriptError("usage: tolvek-scenario SCENARIO.json");
        const nlohmann::json document = readScenarioFile(argv[1]);
        if (isWindowAction(document)) {
            runWindowAction(document, transcript);
        } else {
            run(parseScenario(document), transcript);
        }
    } catch (const ScriptError& e) {
        Transcript::Line line = Transcript::event("error");
        line["why"] = e.what();
        transcript.write(line);
        return kScriptErrorStatus;
    }
    transcript.write(Transcript::event("end"));
    return 0;
}

}  // namespace
}  // namespace app

int main(int argc, char** argv) { return app::runScenarioFile(argc, argv); }
