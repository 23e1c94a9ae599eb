// window_actions.h - scenarios that press or drop on the window instead of
// naming an operation: {"action": "kuv-click" | "folder-click" | "drop" |
// "soku-drop", "items": [...], ...} runs the window's own handlers (app/core/),
// which pick the operation and its dropStr; {"action": "forb-click", "times": N}
// presses the always-on-top toggle N times, one {"event":"forb"} line a press.
// The other fields ("archiver", "programFolder", "failLookups", "answers") are
// as for an operation; "operation", "dropStr" and "sokuExe" are not allowed.
#pragma once

#include <nlohmann/json.hpp>

#include "app/scenario/transcript.h"

namespace app {

// Whether the scenario names an "action".
bool isWindowAction(const nlohmann::json& document);

// Runs the action; throws ScriptError for a malformed scenario, for answers
// that do not fit, and when the window was not built (TOLVEK_BUILD_GUI off).
void runWindowAction(const nlohmann::json& document, Transcript& transcript);

}  // namespace app
