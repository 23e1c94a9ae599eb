// test_compress_folder.cpp - LZH_Folder: the folder from a drop or the dialog,
// the silent ends, the place question, the two command lines with the parent
// and the own name, instant mode, and the deletion after the conversion.
#include <gtest/gtest.h>

#include "expected_lines.h"
#include "scenario_table.h"

namespace {

using namespace lines;

// The archive goes inside the folder being packed, p/p.LZH, while the command starts from the
// parent, ${D}/, and names "p" as the member, so stored paths begin with the folder's own name.
// The parent is the path with that name cut off its end: ${D}/p without "p" leaves ${D}/. When the
// lookup of the name fails, nothing is cut, which gives the ${D}/p and the empty name seen in the
// last row of the table below. The null result and empty report belong to a call that could not
// load the library, so this line suits just the rows with the fake program folder.
constexpr const char* kArchivePInP =
    R"({"event":"archiver","command":"a \"${D}/p/p.LZH\" \"${D}/\" -x1 -r2 \"p\"","result":null,"report":""})";

// The library cannot be loaded here: the archive command (which no guard
// stops) is shown and fails, and a Yes to the conversion then meets the guard.
const ScenarioRow kRows[] = {
    {.name = "a_dropped_folder_into_an_archive_inside_it",
     .fixture = {"p/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p","programFolder":"${FAKE}","answers":["yes","no","ok"]})",
     .transcript = {kPutInPYes, kArchivePInP, kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "yes_to_the_conversion_meets_the_guard_after_a_failed_archive_call",
     .fixture = {"p/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p","programFolder":"${FAKE}","answers":["yes","yes"]})",
     .transcript = {kPutInPYes, kArchivePInP, kExeYes, kEnd}},
    {.name = "the_folder_button_shows_the_folder_dialog",
     .fixture = {"p/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","programFolder":"${FAKE}","answers":[{"folder":"${D}/p"},"yes","no","ok"]})",
     .transcript = {R"({"event":"folder-dialog","title":"ホルダーを指定","answer":"${D}/p"})",
                    kPutInPYes, kArchivePInP, kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_cancelled_folder_dialog_ends_silently",
     .scenario = R"({"operation":"LZH_Folder","programFolder":"${FAKE}","answers":["cancel"]})",
     .transcript = {R"({"event":"folder-dialog","title":"ホルダーを指定","answer":""})", kEnd}},
    {.name = "the_root_chosen_to_compress_ends_silently",
     .scenario =
         R"({"operation":"LZH_Folder","programFolder":"${FAKE}","answers":[{"folder":"/"}]})",
     .transcript = {R"({"event":"folder-dialog","answer":"/"})", kEnd}},
    {.name = "a_dropped_path_that_names_nothing_ends_silently",
     .scenario = R"({"operation":"LZH_Folder","dropStr":"${D}/gone","programFolder":"${FAKE}"})",
     .transcript = {kEnd}},
    {.name = "a_dropped_hidden_folder_ends_silently",
     .fixture = {".secret/x.txt"},
     .scenario = R"({"operation":"LZH_Folder","dropStr":"${D}/.secret","programFolder":"${FAKE}"})",
     .transcript = {kEnd}},
    {.name = "a_dropped_hidden_file_ends_silently",
     .fixture = {".profile"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/.profile","programFolder":"${FAKE}"})",
     .transcript = {kEnd}},
    {.name = "a_folder_name_keeps_all_its_dots",
     .fixture = {"my.folder/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/my.folder","programFolder":"${FAKE}","answers":["yes","no","ok"]})",
     .transcript =
         {R"({"event":"msgbox","body":"${D}/my.folder/　に圧縮ファイルを置きますか？\r\n別ディレクトリーに保存は ⇒「いいえ」","style":52,"title":"TolvekLZH","answer":"yes"})",
          R"({"event":"archiver","command":"a \"${D}/my.folder/my.folder.LZH\" \"${D}/\" -x1 -r2 \"my.folder\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_folder_name_with_spaces",
     .fixture = {"old photos/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/old photos","programFolder":"${FAKE}","answers":["yes","no","ok"]})",
     .transcript =
         {R"({"event":"msgbox","body":"${D}/old photos/　に圧縮ファイルを置きますか？\r\n別ディレクトリーに保存は ⇒「いいえ」"})",
          R"({"event":"archiver","command":"a \"${D}/old photos/old photos.LZH\" \"${D}/\" -x1 -r2 \"old photos\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "another_place_chosen",
     .fixture = {"p/x.txt", "out/"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p","programFolder":"${FAKE}","answers":["no",{"folder":"${D}/out"},"no","ok"]})",
     .transcript =
         {kPutInPNo, R"({"event":"folder-dialog","title":"ホルダーを指定","answer":"${D}/out"})",
          R"({"event":"archiver","command":"a \"${D}/out/p.LZH\" \"${D}/\" -x1 -r2 \"p\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "the_root_chosen_as_the_place_gives_two_separators",
     .fixture = {"p/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p","programFolder":"${FAKE}","answers":["no",{"folder":"/"},"no","ok"]})",
     .transcript = {kPutInPNo, R"({"event":"folder-dialog","answer":"/"})",
                    R"({"event":"archiver","command":"a \"//p.LZH\" \"${D}/\" -x1 -r2 \"p\""})",
                    kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_cancelled_place_shows_the_empty_folder_message",
     .fixture = {"p/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p","programFolder":"${FAKE}","answers":["no","cancel","ok"]})",
     .transcript =
         {kPutInPNo, R"({"event":"folder-dialog","answer":""})",
          R"({"event":"msgbox","body":"","style":0,"title":"フォルダー圧縮LZHファイル作成完了","answer":"ok"})",
          kEnd}},
    {.name = "the_folder_dialog_object_serves_both_dialogs",
     .fixture = {"p/x.txt", "out/"},
     .scenario =
         R"({"operation":"LZH_Folder","programFolder":"${FAKE}","answers":[{"folder":"${D}/p"},"no",{"folder":"${D}/out"},"no","ok"]})",
     .transcript =
         {R"({"event":"folder-dialog","answer":"${D}/p"})", kPutInPNo,
          R"({"event":"folder-dialog","title":"ホルダーを指定","answer":"${D}/out"})",
          R"({"event":"archiver","command":"a \"${D}/out/p.LZH\" \"${D}/\" -x1 -r2 \"p\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "instant_mode_asks_nothing",
     .fixture = {"p/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p","sokuExe":true,"programFolder":"${FAKE}"})",
     .transcript = {kArchivePInP, kEnd}},
    {.name = "a_skipped_failure_does_not_stop_the_archive_command",
     // The own name's lookup fails outright: the name stays empty, the
     // unguarded archive command runs all the same, and the guard ends it.
     .fixture = {"p/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","programFolder":"${FAKE}","failLookups":["${D}/p"],"answers":[{"folder":"${D}/p"},"yes","yes"]})",
     .transcript = {R"({"event":"folder-dialog","answer":"${D}/p"})", kPutInPYes,
                    R"({"event":"archiver","command":"a \"${D}/p/.LZH\" \"${D}/p\" -x1 -r2 \"\""})",
                    kExeYes, kEnd}},
};

// The order at the end differs from the compression of files: here the completion box comes before
// the deletion of the archive, there it comes after. Instant mode drops the box and keeps the
// deletion. The conversion repeats -x1 -r2 between the archive and the place, which the file
// commands lack, and changes -gw3 to -gw2 in instant mode. Archive and executable both lie inside
// p, next to the files being packed, so the after lists show p/p.run, or p/p.exe with windowsExe,
// beside untouched sources. Answering no leaves p/p.LZH there, and no deletion event may appear.
const ScenarioRow kEndToEnd[] = {
    {.name = "a_folder_into_an_executable_inside_it",
     .fixture = {"p/x.txt", "p/sub/y.txt"},
     .scenario = R"({"operation":"LZH_Folder","dropStr":"${D}/p","answers":["yes","yes","ok"]})",
     .transcript =
         {kPutInPYes,
          R"({"event":"archiver","command":"a \"${D}/p/p.LZH\" \"${D}/\" -x1 -r2 \"p\"","result":0})",
          kExeYes,
          R"({"event":"archiver","command":"s  -gw3 -gu1 \"${D}/p/p.LZH\" -x1 -r2 \"${D}/p/\"","result":0})",
          R"({"event":"msgbox","style":0,"title":"フォルダー圧縮自動解凍EXE作成完了","answer":"ok"})",
          R"({"event":"delete","path":"${D}/p/p.LZH","done":true})", kEnd},
     .after = std::vector<std::string>{"p/x.txt", "p/sub/y.txt", "p/p.run"},
     .needsArchiver = true},
    {.name = "no_to_the_conversion_keeps_the_archive",
     .fixture = {"p/x.txt"},
     .scenario = R"({"operation":"LZH_Folder","dropStr":"${D}/p","answers":["yes","no","ok"]})",
     .transcript =
         {kPutInPYes, R"({"event":"archiver","result":0})", kExeNo,
          R"({"event":"msgbox","style":0,"title":"　　LZH 圧縮ファイル作成完了","answer":"ok"})",
          kEnd},
     .after = std::vector<std::string>{"p/x.txt", "p/p.LZH"},
     .needsArchiver = true},
    {.name = "the_windows_choice_makes_an_exe_of_the_folder",
     .fixture = {"p/x.txt", "p/sub/y.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p","windowsExe":true,"answers":["yes","yes","ok"]})",
     .transcript =
         {kPutInPYes, R"({"event":"archiver","result":0})", kExeYes,
          R"({"event":"archiver","command":"s  -gw3 -gu1 --target=windows \"${D}/p/p.LZH\" -x1 -r2 \"${D}/p/\"","result":0})",
          R"({"event":"msgbox","style":0,"title":"フォルダー圧縮自動解凍EXE作成完了","answer":"ok"})",
          R"({"event":"delete","path":"${D}/p/p.LZH","done":true})", kEnd},
     .after = std::vector<std::string>{"p/x.txt", "p/sub/y.txt", "p/p.exe"},
     .needsArchiver = true},
    {.name = "instant_mode_into_an_executable_silently",
     .fixture = {"p/x.txt"},
     .scenario = R"({"operation":"LZH_Folder","dropStr":"${D}/p","sokuExe":true})",
     .transcript =
         {R"({"event":"archiver","command":"a \"${D}/p/p.LZH\" \"${D}/\" -x1 -r2 \"p\"","result":0})",
          R"({"event":"archiver","command":"s  -gw2 -gu1 \"${D}/p/p.LZH\" -x1 -r2 \"${D}/p/\"","result":0})",
          R"({"event":"delete","path":"${D}/p/p.LZH","done":true})", kEnd},
     .after = std::vector<std::string>{"p/x.txt", "p/p.run"},
     .needsArchiver = true},
};

// The rows separate two kinds of early end. A cancelled first dialog, the root, a path that names
// nothing and a hidden entry end with no message and before the place question, since there is no
// usable folder to ask about. A cancelled place comes later and is not silent: it shows a box with
// an empty body and the folder title, unlike the file operation, which just ends. The own name
// keeps its dots, so my.folder gives my.folder.LZH, where a file a.b.txt gives a.LZH. Rows without
// answers also show that nothing was asked.
INSTANTIATE_TEST_SUITE_P(CompressFolder, ScenarioTable, testing::ValuesIn(kRows), RowName());
INSTANTIATE_TEST_SUITE_P(CompressFolderEndToEnd, ScenarioTable, testing::ValuesIn(kEndToEnd),
                         RowName());

}  // namespace
