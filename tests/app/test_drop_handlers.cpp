// test_drop_handlers.cpp - what a drop on the window, KUV or FolderButton
// (one procedure) and a drop on the instant target soku ask to run, and which
// refusals they show instead. Real files in a temporary folder that the handlers
// see as "/"; the operation itself is recorded, not run.
//
// Regression: several items from different folders (a search window) used to be
// joined to item 1's folder, naming other files that share their names there
// (/d holds an x.txt of its own below); they are now refused.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/core/drop_dispatch.h"
#include "app/core/soku_drop.h"
#include "app/core/window_texts.h"
#include "chroot_file_system.h"
#include "recording_runner.h"
#include "recording_user.h"
#include "temp_tree.h"

namespace app {
// Runs a table of drops through app::dropDispatch or app::sokuDrop and compares what reached the
// runner and the user with what the row expects. Each row gets its own temporary tree, so no row
// sees another's files. GoogleTest finds the PrintTo overloads by the namespace of their argument,
// so each has to stay in the namespace of the type it prints.
void PrintTo(const OperationRequest& r, std::ostream* os) {
    *os << (r.operation == Operation::LZH_Files    ? "LZH_Files"
            : r.operation == Operation::LZH_Folder ? "LZH_Folder"
                                                   : "LZH_Extract")
        << " dropStr=" << (r.dropStr ? "\"" + *r.dropStr + "\"" : "(not set)")
        << " sokuExe=" << r.sokuExe;
}
}  // namespace app

void PrintTo(const ShownMessage& m, std::ostream* os) {
    *os << "box \"" << m.body << "\" style " << static_cast<int>(m.style) << " title " << m.title;
}

namespace {

using app::Operation;
using app::OperationRequest;
using platform::MessageStyle;

// Selects the handler under test: Window calls dropDispatch, Soku calls sokuDrop.
enum class Target { Window, Soku };

// Rows fill this by position, so a field added or moved shifts the meaning of the whole table. A
// row with neither runs nor shows expects the drop to pass in silence.
struct DropCase {
    const char* name;
    Target target;
    std::vector<std::string> items;
    std::optional<OperationRequest> runs;  // the one operation asked for, if any
    std::optional<ShownMessage> shows;     // the one box shown instead, if any
    // Compared as exact strings with the path a handler looks up, before the temporary root is put
    // in front: "/d/b c.txt" would not catch "/d//b c.txt". It stands last, with a default, so
    // that rows without failures can leave it out.
    std::set<std::string> failLookups = {};
};

OperationRequest files(std::string dropStr, bool soku) {
    return {Operation::LZH_Files, std::move(dropStr), soku};
}
OperationRequest folder(std::string dropStr, bool soku) {
    return {Operation::LZH_Folder, std::move(dropStr), soku};
}
// RecordingUser stores the title after platform::shownTitle has resolved it, so the expected box
// needs the final text, even where a handler passes no title.
ShownMessage box(std::string body, MessageStyle style) {
    return {std::move(body), style, "TolvekLZH"};
}

// These boxes must be defined above kCases: its rows copy them, and objects in one source file are
// initialised in the order they are written.
const ShownMessage kInputRefusal = box(app::texts::kInputRefusal, MessageStyle::OkInformation);
const ShownMessage kFolderRefusal =
    box("フォルダーを含んだ複数指定はできません\r\n1つのフォルダー圧縮を利用してください。",
        MessageStyle::OkInformation);
const ShownMessage kDriveMessage = box("ドライブの指定はできません", MessageStyle::Ok);

constexpr Target W = Target::Window;
constexpr Target S = Target::Soku;

// Several items become the shared folder, then each name after a space: "/d/a.txt" and "/d/b
// c.txt" give "/d a.txt b c.txt". From the root the folder part is empty, so the string starts
// with a space. On the window a later folder adds an empty name, hence the double space, and a
// folder in first place loses its last character: "/d/sub" gives "/d/su". A failed lookup of a
// single item still runs LZH_Files, even for the folder "/d/sub"; among several items it leads to
// a refusal.
const DropCase kCases[] = {
    // The window, KUV and FolderButton.
    {"WindowSingleFile", W, {"/d/a.txt"}, files("/d/a.txt", false), {}},
    {"WindowSingleFolder", W, {"/d/sub"}, folder("/d/sub", false), {}},
    {"WindowHiddenFileGoesToFolder", W, {"/d/.hidden"}, folder("/d/.hidden", false), {}},
    {"WindowHiddenFolder", W, {"/d/.hid"}, folder("/d/.hid", false), {}},
    {"WindowVanishedItemGoesToFolder", W, {"/d/gone.txt"}, folder("/d/gone.txt", false), {}},
    {"WindowRootWithAPlainFile", W, {"/"}, files("/", false), {}},
    {"WindowFolderPathOfFoldersOnly", W, {"/onlyfolders/"}, folder("/onlyfolders/", false), {}},
    {"WindowSeveralFiles", W, {"/d/a.txt", "/d/b c.txt"}, files("/d a.txt b c.txt", false), {}},
    {"WindowSeveralFromRoot", W, {"/a.txt", "/b c.txt"}, files(" a.txt b c.txt", false), {}},
    {"WindowFolderAmongFiles",
     W,
     {"/d/a.txt", "/d/sub", "/d/b c.txt"},
     files("/d a.txt  b c.txt", false),
     {}},
    {"WindowFolderLast", W, {"/d/a.txt", "/d/sub"}, files("/d a.txt ", false), {}},
    {"WindowFolderFirst", W, {"/d/sub", "/d/a.txt"}, files("/d/su  a.txt", false), {}},
    // The cut counts characters, not bytes: one character off 写真 leaves 写.
    {"WindowJapaneseFolderFirst", W, {"/d/写真", "/d/a.txt"}, files("/d/写  a.txt", false), {}},
    {"WindowSameFolderWrittenDifferently",
     W,
     {"/d/a.txt", "/d//b c.txt"},
     files("/d a.txt b c.txt", false),
     {}},
    {"WindowDifferentFoldersRefused", W, {"/d/a.txt", "/other/x.txt"}, {}, kInputRefusal},
    {"WindowFirstItemElsewhereRefused", W, {"/other/x.txt", "/d/a.txt"}, {}, kInputRefusal},
    {"WindowSubfolderItemRefused", W, {"/d/a.txt", "/d/sub/s.txt"}, {}, kInputRefusal},
    {"WindowFailedLookupOfOneItem", W, {"/d/a.txt"}, files("/d/a.txt", false), {}, {"/d/a.txt"}},
    {"WindowFailedLookupAmongSeveral",
     W,
     {"/d/a.txt", "/d/b c.txt"},
     {},
     box("次の項目を調べられませんでした。\r\n/d/b c.txt", MessageStyle::OkInformation),
     {"/d/b c.txt"}},
    {"WindowEmptyDropIgnored", W, {}, {}, {}},

    // The instant target soku.
    {"SokuSingleFile", S, {"/d/a.txt"}, files("/d/a.txt", true), {}},
    {"SokuSingleFolder", S, {"/d/sub"}, folder("/d/sub", true), {}},
    {"SokuHiddenFile", S, {"/d/.hidden"}, {}, kDriveMessage},
    {"SokuHiddenFolder", S, {"/d/.hid"}, {}, kDriveMessage},
    {"SokuVanishedItem", S, {"/d/gone.txt"}, {}, kDriveMessage},
    {"SokuRootWithAPlainFile", S, {"/"}, files("/", true), {}},
    {"SokuFolderPathOfFoldersOnly", S, {"/onlyfolders/"}, folder("/onlyfolders/", true), {}},
    {"SokuFolderPathOfHiddenOnly", S, {"/onlyhidden/"}, {}, kDriveMessage},
    {"SokuSeveralFiles", S, {"/d/a.txt", "/d/b c.txt"}, files("/d a.txt b c.txt", true), {}},
    {"SokuSeveralFromRoot", S, {"/a.txt", "/b c.txt"}, files(" a.txt b c.txt", true), {}},
    {"SokuFolderFirst", S, {"/d/sub", "/d/a.txt"}, {}, kFolderRefusal},
    {"SokuFolderLast", S, {"/d/a.txt", "/d/b c.txt", "/d/sub"}, {}, kFolderRefusal},
    {"SokuHiddenFileAmong", S, {"/d/a.txt", "/d/.hidden"}, {}, kFolderRefusal},
    {"SokuDifferentFoldersRefused", S, {"/d/a.txt", "/other/x.txt"}, {}, kInputRefusal},
    {"SokuFolderRefusalComesFirst", S, {"/d/a.txt", "/other/x.txt", "/d/sub"}, {}, kFolderRefusal},
    {"SokuFailedLookupOfOneItem", S, {"/d/sub"}, files("/d/sub", true), {}, {"/d/sub"}},
    {"SokuFailedLookupAmongSeveral",
     S,
     {"/d/a.txt", "/d/b c.txt"},
     {},
     kFolderRefusal,
     {"/d/b c.txt"}},
    {"SokuEmptyDropIgnored", S, {}, {}, {}},
};

// A failing row is reported by its name; without this GoogleTest would fall back to dumping the
// struct's bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropHandlers : public testing::TestWithParam<DropCase> {
  protected:
    // GoogleTest builds a new fixture for each row, so the tree is made afresh and removed again
    // by TempTree's destructor.
    DropHandlers() {
        // Folders come into being as parents of the files. The rows rely on what is here and on
        // what is not: d/gone.txt is absent, onlyhidden holds nothing but a dot file, onlyfolders
        // nothing but a folder, and the root has its own a.txt and "b c.txt" for the drops from
        // "/".
        for (const char* f : {"a.txt", "b c.txt", "d/a.txt", "d/b c.txt", "d/x.txt", "d/.hidden",
                              "d/.hid/inside.txt", "d/sub/s.txt", "d/写真/p.txt", "other/x.txt",
                              "onlyhidden/.h", "onlyfolders/inner/i.txt"}) {
            tree_.file(f);
        }
    }
    TempTree tree_;
};

TEST_P(DropHandlers, RunOneOperationOrShowOneBox) {
    const DropCase& c = GetParam();
    // The handlers get table paths such as "/d/a.txt", and only this object turns them into places
    // under the temporary root.
    ChrootFileSystem fileSystem(tree_.root(), c.failLookups);
    RecordingUser user;
    RecordingRunner runner;
    if (c.target == Target::Window) {
        app::dropDispatch(c.items, fileSystem, user, runner);
    } else {
        app::sokuDrop(c.items, fileSystem, user, runner);
    }

    // Each optional becomes a list of no or one element, so comparing whole lists also catches a
    // second run, an extra box, or a box shown beside a run. For WindowDifferentFoldersRefused
    // that means no runs and exactly one box.
    std::vector<OperationRequest> expectedRuns;
    if (c.runs) expectedRuns.push_back(*c.runs);
    std::vector<ShownMessage> expectedBoxes;
    if (c.shows) expectedBoxes.push_back(*c.shows);
    EXPECT_EQ(runner.requests, expectedRuns);
    EXPECT_EQ(user.messages, expectedBoxes);
}

INSTANTIATE_TEST_SUITE_P(Table, DropHandlers, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DropCase>& param) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique in the table and made of letters, digits and underscores
                             // only.
                             return std::string(param.param.name);
                         });

}  // namespace
