// scenario.h - one scenario file: which operation runs, on what, and the
// user's answers in the order the boxes and dialogs will ask for them.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/operation_request.h"

namespace app {

struct Scenario {
    Operation operation = Operation::LZH_Files;
    std::optional<std::string> dropStr;  // absent: the property is not set
    bool sokuExe = false;
    bool windowsExe = false;                   // the window's choice: an .exe for Windows
    bool archiverPresent = true;               // "archiver": "present" | "missing"
    std::optional<std::string> programFolder;  // overrides the program's own folder
    std::set<std::string> failLookups;         // these exact lookups fail outright
    std::vector<nlohmann::json> answers;       // each as written in the file
};

// Throws ScriptError for a malformed scenario or an unknown key.
Scenario parseScenario(const nlohmann::json& document);

}  // namespace app
