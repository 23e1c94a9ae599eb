// window_actions.cpp - presses and drops on the window, through the window's own
// handlers, on the same scripted user, file system and archiver as an operation.
#include "app/scenario/window_actions.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/click_dispatch.h"
#include "app/core/clsLZH_runner.h"
#include "app/core/drop_dispatch.h"
#include "app/core/forb_toggle.h"
#include "app/core/soku_drop.h"
#include "app/core/window_texts.h"
#include "app/scenario/recording_archiver.h"
#include "app/scenario/recording_file_system.h"
#include "app/scenario/scenario.h"
#include "app/scenario/scenario_environment.h"
#include "app/scenario/script_error.h"
#include "app/scenario/scripted_user.h"
#include "platform/archiver_location.h"
#include "platform/dlopen_archiver.h"
#include "platform/posix_environment.h"
#include "platform/posix_file_system.h"

namespace app {

namespace {

// Runs a scripted press or drop. The document is checked and split into the window's own fields
// and those shared with operations; then the real file system and archiver are wrapped in
// recorders, and the chosen handler is called with a runner over those services. Toggle presses go
// instead through a loop with a window manager that only remembers the last request. Leftover
// answers are an error at the end.
enum class Action { KuvClick, FolderClick, Drop, SokuDrop, ForBClick };

struct WindowScenario {
    Action action = Action::KuvClick;
    std::vector<std::string> items;
    int times = 1;
    Scenario common;  // archiver, programFolder, failLookups, answers
};

Action actionNamed(const std::string& name) {
    if (name == "kuv-click") return Action::KuvClick;
    if (name == "folder-click") return Action::FolderClick;
    if (name == "drop") return Action::Drop;
    if (name == "soku-drop") return Action::SokuDrop;
    if (name == "forb-click") return Action::ForBClick;
    throw ScriptError("unknown action \"" + name + "\"");
}

// Expects an object holding "action", as isWindowAction tests: operator[] on a const document has
// no defined result for an absent key.
WindowScenario parseWindowScenario(const nlohmann::json& document) {
    // The shared parser knows these keys and would accept them, so they have to be refused here.
    for (const char* key : {"operation", "dropStr", "sokuExe", "windowsExe"}) {
        if (document.contains(key))
            throw ScriptError(std::string("a window action takes no \"") + key +
                              "\": the window's handlers choose it");
    }
    WindowScenario s;
    if (!document["action"].is_string()) throw ScriptError("\"action\" must be a string");
    s.action = actionNamed(document["action"].get<std::string>());

    const bool drops = s.action == Action::Drop || s.action == Action::SokuDrop;
    if (document.contains("items") != drops)
        throw ScriptError(drops ? "a drop needs \"items\"" : "only a drop takes \"items\"");
    if (drops) {
        if (!document["items"].is_array()) throw ScriptError("\"items\" must be a list of paths");
        for (const nlohmann::json& item : document["items"]) {
            if (!item.is_string()) throw ScriptError("\"items\" must be a list of paths");
            s.items.push_back(item.get<std::string>());
        }
    }
    if (document.contains("times")) {
        if (s.action != Action::ForBClick) throw ScriptError("only forb-click takes \"times\"");
        if (!document["times"].is_number_integer() || document["times"].get<int>() < 1)
            throw ScriptError("\"times\" must be a whole number of presses, at least 1");
        s.times = document["times"].get<int>();
    }

    // The fields shared with operations are read by the operations' own parser.
    nlohmann::json rest = document;
    // parseScenario refuses unknown keys, so the three that belong to this file are removed from
    // the copy first; a misspelt key stays in and is rejected there.
    for (const char* key : {"action", "items", "times"}) rest.erase(key);
    // The parser demands an operation, so one is filled in; runWindowAction does not read it.
    rest["operation"] = "LZH_Files";
    s.common = parseScenario(rest);
    return s;
}

// Remembers what the toggle asked of the window; there is no window here.
class RecordingWindowManager final : public platform::WindowManager {
  public:
    // The handle is ignored, which is why pressForB can pass nullptr for it.
    void setStaysOnTop(platform::WindowHandle, bool stayOnTop) override { front = stayOnTop; }
    bool front = false;
};

// The caption returned by one press is handed to the next, so it must be carried across passes;
// the window manager also lives for the whole loop and keeps its last request.
void pressForB(int times, Transcript& transcript) {
    RecordingWindowManager windowManager;
    std::string caption = texts::kFrontCaption;
    for (int i = 0; i < times; ++i) {
        const ForBLook look = ForB_Click(caption, windowManager, nullptr);
        caption = look.caption;
        // "0x", eight hex digits and the closing NUL make 11 characters; a value of 255 is written
        // as 0x000000FF.
        char color[11];
        std::snprintf(color, sizeof color, "0x%08X", static_cast<unsigned>(look.color));
        Transcript::Line line = Transcript::event("forb");
        line["caption"] = look.caption;
        line["color"] = color;
        line["front"] = windowManager.front;
        transcript.write(line);
    }
}

// As the operation scenarios see it: "missing" moves the program's folder to
// one whose ../lib/tolvek-lzh/ holds no library.
std::string programFolderFor(const Scenario& scenario) {
    std::string folder = scenario.programFolder ? *scenario.programFolder
                                                : platform::PosixEnvironment().programFolder();
    // Added to an overridden folder as well: "/opt/t/bin" becomes "/opt/t/bin/no-archiver/bin".
    if (!scenario.archiverPresent) folder += "/no-archiver/bin";
    return folder;
}

}  // namespace

// Only the key's presence counts: {"action": 5} is true here and then fails in parseWindowScenario
// with a message about its type, not as an unknown key.
bool isWindowAction(const nlohmann::json& document) {
    return document.is_object() && document.contains("action");
}

void runWindowAction(const nlohmann::json& document, Transcript& transcript) {
    const WindowScenario s = parseWindowScenario(document);

    ScenarioEnvironment environment(programFolderFor(s.common));
    // The recorders keep references to the real objects, so those are declared first and destroyed
    // last. The handlers are given the recorders, so injected lookup failures reach them too.
    platform::PosixFileSystem realFileSystem;
    platform::DlopenArchiver realArchiver(platform::archiverLibraryPath(environment));
    ScriptedUser user(s.common.answers, transcript);
    RecordingFileSystem fileSystem(realFileSystem, s.common.failLookups, transcript);
    RecordingArchiver archiver(realArchiver, transcript);
    platform::Services services{user, fileSystem, environment, archiver};
    ClsLzhRunner runner(services);

    switch (s.action) {
        case Action::KuvClick:
            KUV_Click(runner);
            break;
        case Action::FolderClick:
            FolderButton_Click(runner);
            break;
        case Action::Drop:
            dropDispatch(s.items, fileSystem, user, runner);
            break;
        case Action::SokuDrop:
            sokuDrop(s.items, fileSystem, user, runner);
            break;
        case Action::ForBClick:
            pressForB(s.times, transcript);
            break;
    }
    // Reached after forb-click as well, which asks nothing, so any answers given with it are an
    // error.
    user.checkAllUsed();
}

}  // namespace app
