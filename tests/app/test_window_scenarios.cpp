// test_window_scenarios.cpp - scenario tables of the window's actions, run by
// the real tolvek-scenario over the window's own handlers, the real clsLZH, the
// real file system in a temporary folder and the real archiver library: each
// row's transcript (the fields given in the row, line by line) and the files on
// disk afterwards. "@" stands for the temporary folder.
//
// Regression: items that do not all lie in item 1's folder were joined to it,
// so /d x.txt named d/x.txt, not the dropped other/x.txt; now refused, nothing
// written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace {

// Plain aggregate filled by position, so a row that sets a later field must first spell out the
// earlier ones: the two error rows pass empty present and absent lists just to reach status 2.
struct Row {
    const char* name;
    std::string scenario;
    std::vector<std::string> transcript;    // JSON objects: the fields each line must have
    std::vector<std::string> present = {};  // paths under @ that must exist afterwards
    std::vector<std::string> absent = {};   // and those that must not
    int status = 0;
};

// gtest calls this when it prints a failing parameter; without it the struct would show up as raw
// bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that itself holds the sought
    // text is not expanded again. With "@" replaced by "/tmp/t", "@/d @" matches at 0, goes on
    // from 6 and finds the second "@". The sought text must not be empty, since an empty one
    // matches everywhere and the loop would not end.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// A status of -1 means that the runner could not be started or did not exit normally; no row
// expects it, so such a run fails on the status check.
struct ScenarioRun {
    std::vector<nlohmann::json> lines;
    int status = -1;
};

ScenarioRun runScenario(const std::string& scenarioFile) {
    ScenarioRun run;
    // The quotes keep a path with spaces as one shell word; neither path may hold a single quote.
    const std::string command = std::string("'") + TOLVEK_SCENARIO + "' '" + scenarioFile + "'";
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return run;
    std::string text;
    char buffer[4096];
    // The output is read to its end before pclose, because closing the pipe early could stop a
    // runner that is still writing. Each chunk is appended by its count, as fread adds no
    // terminator.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    // pclose waits for the runner and returns a wait status, not an exit code: an exit with 2 has
    // to be unpacked before it can equal a row's status of 2.
    const int wait = ::pclose(out);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    std::istringstream in(text);
    // Each line must be a whole JSON value. Anything else makes parse throw, which fails the test
    // there, before any comparison.
    for (std::string line; std::getline(in, line);)
        run.lines.push_back(nlohmann::json::parse(line));
    return run;
}

bool archiverBuilt() {
    const std::filesystem::path program(TOLVEK_SCENARIO);
    // The library is looked for relative to the runner's own folder, so the working directory of
    // the test does not matter.
    return std::filesystem::exists(program.parent_path() / "../lib/tolvek-lzh/libunlha32.so");
}

// Whether the real root holds a plain file the lookup admits: a dropped "/" is
// then a file-list string for LZH_Files, else a folder for LZH_Folder.
bool rootHoldsPlainFile() {
    for (const auto& entry : std::filesystem::directory_iterator("/")) {
        const std::string name = entry.path().filename().string();
        // With an error code, an entry whose type cannot be read counts as no plain file instead
        // of ending the test with an exception.
        std::error_code ec;
        if (!name.starts_with('.') && std::filesystem::is_regular_file(entry.path(), ec))
            return true;
    }
    return false;
}

// The answer is left out, so rows that answer differently can share this line. The folder is fixed
// as @/d/, which makes it fit only items lying directly in d.
const char* kPlace =
    R"({"event":"msgbox","body":"@/d/　に圧縮ファイルを保存しますか？\r\n別ディレクトリーに保存は ⇒「いいえ」","style":36,"title":"保存場所の指定"})";
const char* kExeQuestion =
    R"({"event":"msgbox","body":"自動解凍EXEにしますか？","style":36,"title":"TolvekLZH"})";
// No body is given here, so the message text goes unchecked; only the style and title are
// compared.
const char* kArchiveDone = R"({"event":"msgbox","style":0,"title":"　　LZH 圧縮ファイル作成完了"})";
const char* kInputRefusal =
    R"({"event":"msgbox","body":"入力文字列が不正です","style":64,"title":"TolvekLZH"})";
const char* kEnd = R"({"event":"end"})";

// Answers are listed in the order the questions come up. In DropSingleFile "yes" accepts the
// place, "no" declines the self-extracting program and "ok" closes the final message. In
// DropSeveralFilesWithSpaces the default "b c" is the last item's name, and the typed "pack"
// appears without extension in the command but as d/pack.LZH on disk. The soku rows give no
// answers unless a refusal is expected; their .LZH is an intermediate, so it is listed as absent
// while the .run is present.
const Row kRows[] = {
    // Drops on the window (and so on KUV and FolderButton).
    {"DropSingleFile",
     R"({"action":"drop","items":["@/d/a.txt"],"answers":["yes","no","ok"]})",
     {kPlace, R"({"event":"archiver","command":"a \"@/d/a.LZH\" \"@/d/a.txt\"","result":0})",
      kExeQuestion, kArchiveDone, kEnd},
     {"d/a.LZH"}},
    {"DropSingleFolder",
     R"({"action":"drop","items":["@/d/pics"],"answers":["yes","no","ok"]})",
     {R"({"event":"msgbox","style":52})",
      R"({"event":"archiver","command":"a \"@/d/pics/pics.LZH\" \"@/d/\" -x1 -r2 \"pics\"","result":0})",
      kExeQuestion, kArchiveDone, kEnd},
     {"d/pics/pics.LZH"}},
    {"DropHiddenFileIsTakenForAFolder",
     R"({"action":"drop","items":["@/d/.hidden"]})",
     {kEnd},
     {},
     {"d/.LZH", "d/.hidden/.hidden.LZH"}},
    {"DropSeveralFilesWithSpaces",
     R"({"action":"drop","items":["@/d/a.txt","@/d/b c.txt"],"answers":["yes",{"text":"pack"},"no","ok"]})",
     {kPlace,
      R"({"event":"inputbox","prompt":"新しく作るLZHファイルに名前を付けてください\r\n拡張子は付けないで下さい","title":"TolvekLZH","default":"b c","answer":"pack"})",
      R"({"event":"archiver","command":"a -gu1 \"@/d/pack\" \"@/d\" \"a.txt\" \"b c.txt\"","result":0})",
      kExeQuestion, kArchiveDone, kEnd},
     {"d/pack.LZH"}},
    {"DropFilesWithAFolderAmongThem",  // "@/d a.txt  b c.txt": the operation refuses it
     R"({"action":"drop","items":["@/d/a.txt","@/d/pics","@/d/b c.txt"],"answers":["yes","ok"]})",
     {kPlace, kInputRefusal, kEnd},
     {},
     {"d/b c.LZH"}},
    {"DropFromDifferentFoldersRefused",
     R"({"action":"drop","items":["@/d/a.txt","@/other/x.txt"],"answers":["ok"]})",
     {kInputRefusal, kEnd},
     {},
     {"d/x.LZH", "other/x.LZH"}},

    // Drops on the instant target soku: no questions, a self-extracting program.
    {"SokuSingleFile",
     R"({"action":"soku-drop","items":["@/d/a.txt"]})",
     {R"({"event":"archiver","command":"a \"@/d/a.LZH\" \"@/d/a.txt\"","result":0})",
      R"({"event":"archiver","command":"s  -gw2 -gu1 \"@/d/a.LZH\" \"@/d/\"","result":0})",
      R"({"event":"delete","path":"@/d/a.LZH","done":true})", kEnd},
     {"d/a.run"},
     {"d/a.LZH"}},
    {"SokuSingleFolder",
     R"({"action":"soku-drop","items":["@/d/pics"]})",
     {R"({"event":"archiver","command":"a \"@/d/pics/pics.LZH\" \"@/d/\" -x1 -r2 \"pics\"","result":0})",
      R"({"event":"archiver","command":"s  -gw2 -gu1 \"@/d/pics/pics.LZH\" -x1 -r2 \"@/d/pics/\"","result":0})",
      R"({"event":"delete","path":"@/d/pics/pics.LZH","done":true})", kEnd},
     {"d/pics/pics.run"},
     {"d/pics/pics.LZH"}},
    {"SokuHiddenFolderIsRefusedAsADrive",
     R"({"action":"soku-drop","items":["@/d/.hid"],"answers":["ok"]})",
     {R"({"event":"msgbox","body":"ドライブの指定はできません","style":0,"title":"TolvekLZH"})",
      kEnd},
     {},
     {"d/.hid/.hid.LZH", "d/.hid/.hid.run"}},
    {"SokuSeveralFilesWithSpaces",
     R"({"action":"soku-drop","items":["@/d/a.txt","@/d/b c.txt"]})",
     {R"({"event":"archiver","command":"a -gu1 \"@/d/b c\" \"@/d\" \"a.txt\" \"b c.txt\"","result":0})",
      R"({"event":"archiver","command":"s  -gw2 -gu1 \"@/d/b c\"  \"@/d/\"","result":0})",
      R"({"event":"delete","path":"@/d/b c.LZH","done":true})", kEnd},
     {"d/b c.run"},
     {"d/b c.LZH"}},
    {"SokuFilesWithAFolderAmongThemRefused",
     R"({"action":"soku-drop","items":["@/d/a.txt","@/d/pics"],"answers":["ok"]})",
     {R"({"event":"msgbox","body":"フォルダーを含んだ複数指定はできません\r\n1つのフォルダー圧縮を利用してください。","style":64,"title":"TolvekLZH"})",
      kEnd},
     {},
     {"d/a.run", "d/pics.run"}},
    {"SokuFromDifferentFoldersRefused",
     R"({"action":"soku-drop","items":["@/d/a.txt","@/other/x.txt"],"answers":["ok"]})",
     {kInputRefusal, kEnd},
     {},
     {"d/x.run", "d/x.LZH"}},

    // Presses.
    {"KuvClickAsksForFiles",
     R"({"action":"kuv-click","answers":[{"files":"@/d a.txt"},"yes","cancel"]})",
     {R"({"event":"open-dialog","title":"ファイルを指定してください","multiSelect":true})", kPlace,
      R"({"event":"inputbox","default":"a","answer":""})", kEnd}},
    {"FolderButtonClickAsksForAFolder",
     R"({"action":"folder-click","answers":["cancel"]})",
     {R"({"event":"folder-dialog","title":"ホルダーを指定","answer":""})", kEnd}},
    {"ForBClickTogglesTwice",
     R"({"action":"forb-click","times":2})",
     {R"({"event":"forb","caption":"後へ","color":"0x00FF8080","front":true})",
      R"({"event":"forb","caption":"前に","color":"0x0000FF00","front":false})", kEnd}},

    // Scenarios that do not fit a window action.
    {"ClickWithItemsIsAnError",
     R"({"action":"kuv-click","items":["@/d/a.txt"]})",
     {R"({"event":"error"})"},
     {},
     {},
     2},
    {"DropWithDropStrIsAnError",
     R"({"action":"drop","items":["@/d/a.txt"],"dropStr":"@/d/a.txt"})",
     {R"({"event":"error"})"},
     {},
     {},
     2},
};

class WindowScenarios : public testing::TestWithParam<Row> {
  protected:
    WindowScenarios() {
        // d/x.txt shares its name with other/x.txt on purpose: if the dropped other/x.txt were
        // joined to d, a real file would be found and packed, and the absent d/x.LZH would reveal
        // it. The two dot names supply a hidden file and a hidden folder.
        for (const char* f : {"d/a.txt", "d/b c.txt", "d/x.txt", "d/.hidden", "d/.hid/q.txt",
                              "d/pics/p.txt", "other/x.txt"})
            tree_.file(f);
    }
    // The root goes into the JSON text as it is, so it must hold nothing that JSON would need
    // escaped, and a scenario cannot contain a literal "@".
    std::string at(const std::string& text) const { return replaceAll(text, "@", tree_.root()); }

    // gtest builds a new fixture object for each row, so archives made by one row cannot satisfy
    // or spoil the checks of another.
    TempTree tree_;
};

void expectTranscript(const ScenarioRun& run, const std::vector<std::string>& expected,
                      const std::string& root) {
    // The counts must agree before the loop may index both lists by i. ASSERT_EQ leaves only this
    // function, so the caller still goes on to check the files. The lambda dumps the whole
    // transcript and runs only on failure.
    ASSERT_EQ(run.lines.size(), expected.size()) << [&run] {
        std::string all;
        for (const auto& l : run.lines) all += l.dump() + "\n";
        return all;
    }();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const nlohmann::json want = nlohmann::json::parse(replaceAll(expected[i], "@", root));
        // Only the fields of the expected line are compared: {"event":"msgbox","style":52} passes
        // whatever the body says. A missing field reads as null and so differs from any value
        // given in the rows; an expected null would not tell the two apart.
        for (const auto& [key, value] : want.items())
            EXPECT_EQ(run.lines[i].value(key, nlohmann::json()), value)
                << "line " << i + 1 << ", \"" << key << "\": " << run.lines[i].dump();
    }
}

TEST_P(WindowScenarios, TranscriptAndFilesAfterwards) {
    const Row& row = GetParam();
    if (!archiverBuilt())
        GTEST_SKIP() << "the archiver library is not built beside tolvek-scenario";
    const std::string file = tree_.path("scenario.json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the runner opens it.
    std::ofstream(file, std::ios::binary) << at(row.scenario);

    const ScenarioRun run = runScenario(file);
    // A wrong status does not stop the test, so the transcript and the files are reported as well.
    EXPECT_EQ(run.status, row.status);
    expectTranscript(run, row.transcript, tree_.root());
    for (const std::string& p : row.present)
        EXPECT_TRUE(std::filesystem::exists(tree_.path(p))) << p;
    for (const std::string& p : row.absent)
        EXPECT_FALSE(std::filesystem::exists(tree_.path(p))) << p;
}

INSTANTIATE_TEST_SUITE_P(Table, WindowScenarios, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& param) {
                             // The row name becomes part of the test name, so it must be unique in
                             // the table and made of letters, digits and underscores.
                             return std::string(param.param.name);
                         });

// A dropped "/" is the drive of the platform this ran on: LZH_Files refuses
// "/" as a file-list string; LZH_Folder ends silently on a path ending in "/".
TEST(WindowScenariosRoot, DroppedRootIsJudgedByTheOperation) {
    if (!archiverBuilt())
        GTEST_SKIP() << "the archiver library is not built beside tolvek-scenario";
    TempTree tree;
    // The expected result depends on the machine's real root, so it is worked out before the
    // scenario is written; the same flag then selects both the answers and the transcript.
    const bool files = rootHoldsPlainFile();
    const std::string file = tree.path("scenario.json");
    std::ofstream(file, std::ios::binary)
        << (files ? R"({"action":"drop","items":["/"],"answers":["ok"]})"
                  : R"({"action":"drop","items":["/"]})");
    const ScenarioRun run = runScenario(file);
    EXPECT_EQ(run.status, 0);
    // The refusal is a message box and uses up the single "ok"; the silent case asks nothing and
    // therefore has no answers.
    if (files) {
        expectTranscript(run, {kInputRefusal, kEnd}, tree.root());
    } else {
        expectTranscript(run, {kEnd}, tree.root());
    }
}

}  // namespace
