// scenario_table.h - scenario rows run through the real tolvek-scenario binary
// on a fresh temporary folder each.
//
// In every text of a row, ${D} stands for that folder, ${BIN} for the runner's
// own folder, ${FAKE} for a program folder whose lib/tolvek-lzh/ (${FAKELIB})
// holds a libunlha32.so that cannot be loaded (the archiver call then fails as
// a step).
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct ScenarioRow {
    std::string name{};  // test name: letters, digits and _
    std::vector<std::string>
        fixture{};           // under ${D}: "x/" a folder, else a file holding its own path
    std::string scenario{};  // the scenario JSON
    std::string prelude{};   // a scenario run first, unchecked but for its status
    std::vector<std::string>
        transcript{};  // the expected lines; each field given must match, others may follow
    // The whole tree under ${D} afterwards, as fixture paths; nullopt: exactly the fixture.
    std::optional<std::vector<std::string>> after{};
    bool needsArchiver = false;  // runs only once the real library is built
    int status = 0;
};

inline std::ostream& operator<<(std::ostream& out, const ScenarioRow& row) {
    return out << row.name;
}

// Names each instantiated row after its row.
struct RowName {
    std::string operator()(const testing::TestParamInfo<ScenarioRow>& row) const {
        return row.param.name;
    }
};

// The test of every scenario table: each test file instantiates it with its
// rows, under a prefix named for what they cover.
class ScenarioTable : public testing::TestWithParam<ScenarioRow> {};

// Runs one row and checks its transcript, status and tree with gtest
// assertions; returns the transcript's lines for further checks.
std::vector<nlohmann::json> runScenarioRow(const ScenarioRow& row);

// Whether the real archiver library sits beside the runner.
bool archiverLibraryBuilt();
