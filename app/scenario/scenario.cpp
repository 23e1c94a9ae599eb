// scenario.cpp - reads a scenario strictly: an unknown key or a wrong type is an
// error, so that a misspelt field cannot quietly change what a test runs.
#include "app/scenario/scenario.h"

#include "app/scenario/script_error.h"

namespace app {

namespace {

// Turns a parsed JSON document into a Scenario, or throws ScriptError at the first thing that does
// not fit. Key names are checked against one fixed set before any field is read, then each
// optional field replaces the struct's default only when present. A new field therefore needs both
// an entry in this set and a reading step in parseScenario.
const std::set<std::string> kKnownKeys = {"operation", "dropStr",     "sokuExe",       "windowsExe",
                                          "archiver",  "failLookups", "programFolder", "answers"};

std::string textField(const nlohmann::json& doc, const char* key) {
    // at() throws the JSON library's own exception for an absent key, not ScriptError, so callers
    // test contains() first.
    const nlohmann::json& v = doc.at(key);
    if (!v.is_string()) throw ScriptError(std::string("\"") + key + "\" must be a string");
    return v.get<std::string>();
}

}  // namespace

Scenario parseScenario(const nlohmann::json& doc) {
    if (!doc.is_object()) throw ScriptError("the scenario must be a JSON object");
    for (const auto& [key, value] : doc.items()) {
        if (!kKnownKeys.count(key)) throw ScriptError("unknown scenario key \"" + key + "\"");
    }

    Scenario s;
    if (!doc.contains("operation")) throw ScriptError("the scenario names no \"operation\"");
    std::string operation = textField(doc, "operation");
    if (operation == "LZH_Files") {
        s.operation = Operation::LZH_Files;
    } else if (operation == "LZH_Folder") {
        s.operation = Operation::LZH_Folder;
    } else {
        throw ScriptError("unknown operation \"" + operation + "\"");
    }

    // An empty string still sets the optional, which differs from leaving the key out.
    if (doc.contains("dropStr")) s.dropStr = textField(doc, "dropStr");
    if (doc.contains("sokuExe")) {
        if (!doc["sokuExe"].is_boolean()) throw ScriptError("\"sokuExe\" must be true or false");
        s.sokuExe = doc["sokuExe"].get<bool>();
    }
    if (doc.contains("windowsExe")) {
        if (!doc["windowsExe"].is_boolean())
            throw ScriptError("\"windowsExe\" must be true or false");
        s.windowsExe = doc["windowsExe"].get<bool>();
    }
    if (doc.contains("archiver")) {
        std::string archiver = textField(doc, "archiver");
        if (archiver != "present" && archiver != "missing")
            throw ScriptError("\"archiver\" must be \"present\" or \"missing\"");
        // Past the check the word is one of two, so "missing" gives false; an absent key leaves
        // the default true.
        s.archiverPresent = archiver == "present";
    }
    if (doc.contains("programFolder")) s.programFolder = textField(doc, "programFolder");
    if (doc.contains("failLookups")) {
        const nlohmann::json& list = doc["failLookups"];
        if (!list.is_array()) throw ScriptError("\"failLookups\" must be a list of paths");
        for (const nlohmann::json& path : list) {
            if (!path.is_string()) throw ScriptError("\"failLookups\" must be a list of paths");
            // A path listed twice is kept once, as this is a set.
            s.failLookups.insert(path.get<std::string>());
        }
    }
    if (doc.contains("answers")) {
        if (!doc["answers"].is_array()) throw ScriptError("\"answers\" must be a list");
        // Copied without looking at their kind; whether an answer fits is known only when a box
        // asks for it.
        s.answers.assign(doc["answers"].begin(), doc["answers"].end());
    }
    return s;
}

}  // namespace app
