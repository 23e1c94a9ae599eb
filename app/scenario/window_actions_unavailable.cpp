// window_actions_unavailable.cpp - window actions in a build without the window.
#include "app/scenario/script_error.h"
#include "app/scenario/window_actions.h"

namespace app {

bool isWindowAction(const nlohmann::json& document) {
    return document.is_object() && document.contains("action");
}

void runWindowAction(const nlohmann::json&, Transcript&) {
    throw ScriptError(
        "window actions need the window's handlers; this build has TOLVEK_BUILD_GUI off");
}

}  // namespace app
