// scenario_table.cpp - makes a row's fixture, runs the runner on it, and
// compares the transcript line by line and the tree entry by entry.
#include "scenario_table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kRunner = TOLVEK_SCENARIO_BIN;

std::string runnerFolder() { return fs::path(kRunner).parent_path().string(); }

// Each key ends in its closing brace, so "${FAKE}" cannot match inside "${FAKELIB}" and the order
// of substitution does not depend on key length.
std::string substitute(std::string text, const std::string& key, const std::string& value) {
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Owns its folder and removes it when destroyed, so an instance must not be copied: the first copy
// to go would delete the folder under the other.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tolvek-scenario-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, which is why the pattern is a
        // mutable string.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // A scenario may leave the folder without write permission, and removal would then fail.
        // Error codes are used because a destructor must not throw.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

void makeFixture(const fs::path& root, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        fs::path p = root / entry;
        if (!entry.empty() && entry.back() == '/') {
            fs::create_directories(p);
        } else {
            fs::create_directories(p.parent_path());
            // Each file holds its own path, so "d/a.txt" contains that text and a newline, and
            // files at different paths differ in content.
            std::ofstream(p, std::ios::binary) << entry << '\n';
        }
    }
}

std::set<std::string> treeOf(const fs::path& root) {
    std::set<std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        std::string rel = fs::relative(it->path(), root).string();
        // A link to a folder is listed without the slash, and the iterator does not descend into
        // it.
        if (it->is_directory() && !it->is_symlink()) rel += "/";
        tree.insert(rel);
    }
    return tree;
}

std::set<std::string> treeFrom(const std::vector<std::string>& entries) {
    std::set<std::string> tree;
    for (const std::string& entry : entries) {
        // A listed file implies its folders.
        fs::path p(entry);
        // "d/pics/p.txt" adds "d/pics/" and "d/" besides itself; the set absorbs repeats. Entries
        // must be relative, since the parent of "/" is "/" again and the loop would not end.
        for (fs::path parent = p.parent_path(); !parent.empty(); parent = parent.parent_path())
            tree.insert(parent.string() + "/");
        tree.insert(entry);
    }
    return tree;
}

struct RunResult {
    std::vector<std::string> lines;
    int status = -1;
};

RunResult runRunner(const fs::path& scenarioFile) {
    RunResult result;
    // Error output is merged in, so a stray diagnostic shows up as an extra line and fails the
    // row.
    std::string command = "'" + kRunner + "' '" + scenarioFile.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::string out;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) result.lines.push_back(line);
    return result;
}

}  // namespace

bool archiverLibraryBuilt() {
    return fs::exists(fs::path(runnerFolder()) / ".." / "lib" / "tolvek-lzh" / "libunlha32.so");
}

std::vector<nlohmann::json> runScenarioRow(const ScenarioRow& row) {
    if (row.needsArchiver && !archiverLibraryBuilt())
        [&] { GTEST_SKIP() << "needs the archiver library beside " << kRunner; }();
    if (testing::Test::IsSkipped()) return {};

    // The tree under d is compared entry by entry, so the scenario files and the unloadable
    // library live in a second folder.
    TempFolder d;
    TempFolder fake;
    fs::create_directories(fake.path / "bin");
    fs::create_directories(fake.path / "lib" / "tolvek-lzh");
    std::ofstream(fake.path / "lib" / "tolvek-lzh" / "libunlha32.so") << "not a shared object\n";

    auto fill = [&](std::string text) {
        text = substitute(std::move(text), "${D}", d.path.string());
        text =
            substitute(std::move(text), "${FAKELIB}", (fake.path / "lib" / "tolvek-lzh").string());
        text = substitute(std::move(text), "${FAKE}", (fake.path / "bin").string());
        return substitute(std::move(text), "${BIN}", runnerFolder());
    };

    makeFixture(d.path, row.fixture);
    // The prelude works on the same folder, so what it creates or changes is there for the main
    // scenario.
    if (!row.prelude.empty()) {
        fs::path preludeFile = fake.path / "prelude.json";
        std::ofstream(preludeFile, std::ios::binary) << fill(row.prelude);
        RunResult prelude = runRunner(preludeFile);
        if (prelude.status != 0) {
            ADD_FAILURE() << "the prelude failed";
            return {};
        }
    }
    fs::path scenarioFile = fake.path / "scenario.json";
    std::ofstream(scenarioFile, std::ios::binary) << fill(row.scenario);

    RunResult run = runRunner(scenarioFile);
    std::string all;
    for (const std::string& line : run.lines) all += line + "\n";
    // Attaches the transcript to each failure reported from here on.
    SCOPED_TRACE("transcript:\n" + all);

    EXPECT_EQ(run.status, row.status);
    std::vector<nlohmann::json> got;
    // With exceptions off, a bad line becomes a discarded value, so the loop below can report it
    // by number.
    for (const std::string& line : run.lines)
        got.push_back(nlohmann::json::parse(line, nullptr, false));
    // Returning here keeps got[i] within range; the tree is then not compared.
    if (got.size() != row.transcript.size()) {
        ADD_FAILURE() << got.size() << " lines, expected " << row.transcript.size();
        return got;
    }
    for (std::size_t i = 0; i < row.transcript.size(); ++i) {
        nlohmann::json expected = nlohmann::json::parse(fill(row.transcript[i]));
        const nlohmann::json& actual = got[i];
        if (actual.is_discarded()) {
            ADD_FAILURE() << "line " << i + 1 << " is not JSON";
            continue;
        }
        for (const auto& [key, value] : expected.items()) {
            // Checking for the key first keeps a missing field distinct from one that is present
            // but null.
            if (!actual.is_object() || !actual.contains(key)) {
                ADD_FAILURE() << "line " << i + 1 << " has no field " << key;
            } else {
                EXPECT_EQ(actual[key], value) << "line " << i + 1 << ", field " << key;
            }
        }
    }

    // An after list that is set but empty demands an empty folder, unlike one left unset.
    std::set<std::string> expectedTree = treeFrom(row.after ? *row.after : row.fixture);
    EXPECT_EQ(treeOf(d.path), expectedTree);
    return got;
}

TEST_P(ScenarioTable, Transcript) { runScenarioRow(GetParam()); }
