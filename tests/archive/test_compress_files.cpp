// test_compress_files.cpp - compression of one file or a file list: the place,
// name resolution of unquoted names with spaces, the archive name, the two
// command lines, the self-extracting question and instant mode.
#include <gtest/gtest.h>

#include "expected_lines.h"
#include "scenario_table.h"

namespace {

using namespace lines;

// The library cannot be loaded here, so the first command is shown and fails,
// and a Yes to the conversion then meets the guard: nothing reaches the disk.
const ScenarioRow kRows[] = {
    {.name = "one_file_in_its_own_folder",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","programFolder":"${FAKE}","answers":["yes","no","ok"]})",
     .transcript =
         {kSaveInDYes,
          R"({"event":"archiver","command":"a \"${D}/d/report.LZH\" \"${D}/d/report.txt\"","result":null,"report":""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "one_file_yes_to_the_conversion_meets_the_guard",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","programFolder":"${FAKE}","answers":["yes","yes"]})",
     .transcript =
         {kSaveInDYes,
          R"({"event":"archiver","command":"a \"${D}/d/report.LZH\" \"${D}/d/report.txt\""})",
          kExeYes, kEnd}},
    {.name = "several_dots_keep_the_part_before_the_first",
     .fixture = {"d/a.b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/a.b.txt","programFolder":"${FAKE}","answers":["yes","no","ok"]})",
     .transcript = {kSaveInDYes,
                    R"({"event":"archiver","command":"a \"${D}/d/a.LZH\" \"${D}/d/a.b.txt\""})",
                    kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "one_file_with_spaces_in_its_name",
     .fixture = {"d/my report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/my report.txt","programFolder":"${FAKE}","answers":["yes","no","ok"]})",
     .transcript =
         {kSaveInDYes,
          R"({"event":"archiver","command":"a \"${D}/d/my report.LZH\" \"${D}/d/my report.txt\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "one_file_without_a_dot_ends_silently_after_the_place_question",
     .fixture = {"d/README"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/README","programFolder":"${FAKE}","answers":["yes"]})",
     .transcript = {kSaveInDYes, kEnd}},
    {.name = "one_file_in_a_chosen_folder",
     .fixture = {"d/report.txt", "out/"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","programFolder":"${FAKE}","answers":["no",{"folder":"${D}/out"},"no","ok"]})",
     .transcript =
         {kSaveInDNo, R"({"event":"folder-dialog","title":"ホルダーを指定","answer":"${D}/out"})",
          R"({"event":"archiver","command":"a \"${D}/out/report.LZH\" \"${D}/d/report.txt\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_cancelled_place_dialog_ends_silently",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","programFolder":"${FAKE}","answers":["no","cancel"]})",
     .transcript = {kSaveInDNo, R"({"event":"folder-dialog","answer":""})", kEnd}},
    {.name = "the_root_chosen_gives_two_separators",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","programFolder":"${FAKE}","answers":["no",{"folder":"/"},"no","ok"]})",
     .transcript = {kSaveInDNo, R"({"event":"folder-dialog","answer":"/"})",
                    R"({"event":"archiver","command":"a \"//report.LZH\" \"${D}/d/report.txt\""})",
                    kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_list_with_a_name_holding_a_space",
     // The default is the base name of the name found last, "b c.txt".
     .fixture = {"d/a.txt", "d/b c.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b c.txt","programFolder":"${FAKE}","answers":["yes",{"text":"b"},"no","ok"]})",
     .transcript =
         {kSaveInDYes,
          R"({"event":"inputbox","prompt":"新しく作るLZHファイルに名前を付けてください\r\n拡張子は付けないで下さい","title":"TolvekLZH","default":"b c","answer":"b"})",
          R"({"event":"archiver","command":"a -gu1 \"${D}/d/b\" \"${D}/d\" \"a.txt\" \"b c.txt\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "the_shortest_candidate_wins_and_an_unknown_rest_is_refused",
     .fixture = {"d/a.txt", "d/b", "d/b c.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b c.txt","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript = {kSaveInDYes, kRefusal, kEnd}},
    {.name = "the_shortest_candidates_each_name_a_file",
     .fixture = {"d/a.txt", "d/b", "d/c.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b c.txt","programFolder":"${FAKE}","answers":["yes",{"text":"c"},"no","ok"]})",
     .transcript =
         {kSaveInDYes, R"({"event":"inputbox","default":"c","answer":"c"})",
          R"({"event":"archiver","command":"a -gu1 \"${D}/d/c\" \"${D}/d\" \"a.txt\" \"b\" \"c.txt\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_spaced_name_before_the_last",
     .fixture = {"d/a b.txt", "d/c.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a b.txt c.txt","programFolder":"${FAKE}","answers":["yes",{"text":"c"},"no","ok"]})",
     .transcript =
         {kSaveInDYes, R"({"event":"inputbox","default":"c","answer":"c"})",
          R"({"event":"archiver","command":"a -gu1 \"${D}/d/c\" \"${D}/d\" \"a b.txt\" \"c.txt\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_list_of_one_name",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt","programFolder":"${FAKE}","answers":["yes",{"text":"a"},"no","ok"]})",
     .transcript = {kSaveInDYes, R"({"event":"inputbox","default":"a","answer":"a"})",
                    R"({"event":"archiver","command":"a -gu1 \"${D}/d/a\" \"${D}/d\" \"a.txt\""})",
                    kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_last_name_without_a_dot_is_refused",
     .fixture = {"d/a.txt", "d/README"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt README","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript = {kSaveInDYes, kRefusal, kEnd}},
    {.name = "an_unknown_first_name_is_refused",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d x.txt a.txt","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript = {kSaveInDYes, kRefusal, kEnd}},
    {.name = "an_unknown_last_name_is_refused",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt x.txt","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript = {kSaveInDYes, kRefusal, kEnd}},
    {.name = "a_hidden_name_in_a_list_is_refused",
     .fixture = {"d/a.txt", "d/.profile"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt .profile","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript = {kSaveInDYes, kRefusal, kEnd}},
    {.name = "the_refusal_comes_after_the_place_question_and_its_dialog",
     .fixture = {"d/a.txt", "out/"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt x.txt","programFolder":"${FAKE}","answers":["no",{"folder":"${D}/out"},"ok"]})",
     .transcript = {kSaveInDNo, R"({"event":"folder-dialog","answer":"${D}/out"})", kRefusal,
                    kEnd}},
    {.name = "a_chosen_folder_moves_only_the_archive",
     .fixture = {"d/a.txt", "d/b.txt", "out/"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b.txt","programFolder":"${FAKE}","answers":["no",{"folder":"${D}/out"},{"text":"b"},"no","ok"]})",
     .transcript =
         {kSaveInDNo, R"({"event":"folder-dialog","answer":"${D}/out"})",
          R"({"event":"inputbox","default":"b","answer":"b"})",
          R"({"event":"archiver","command":"a -gu1 \"${D}/out/b\" \"${D}/d\" \"a.txt\" \"b.txt\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_list_with_the_root_chosen",
     .fixture = {"d/a.txt", "d/b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b.txt","programFolder":"${FAKE}","answers":["no",{"folder":"/"},{"text":"b"},"no","ok"]})",
     .transcript =
         {kSaveInDNo, R"({"event":"folder-dialog","answer":"/"})",
          R"({"event":"inputbox","answer":"b"})",
          R"({"event":"archiver","command":"a -gu1 \"//b\" \"${D}/d\" \"a.txt\" \"b.txt\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_typed_name_is_used_as_typed",
     .fixture = {"d/a.txt", "d/b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b.txt","programFolder":"${FAKE}","answers":["yes",{"text":"pack.lzh"},"no","ok"]})",
     .transcript =
         {kSaveInDYes, R"({"event":"inputbox","default":"b","answer":"pack.lzh"})",
          R"({"event":"archiver","command":"a -gu1 \"${D}/d/pack.lzh\" \"${D}/d\" \"a.txt\" \"b.txt\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_cancelled_input_box_ends_silently",
     .fixture = {"d/a.txt", "d/b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b.txt","programFolder":"${FAKE}","answers":["yes","cancel"]})",
     .transcript = {kSaveInDYes, R"({"event":"inputbox","default":"b","answer":""})", kEnd}},
    {.name = "an_input_box_left_empty_ends_silently",
     .fixture = {"d/a.txt", "d/b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b.txt","programFolder":"${FAKE}","answers":["yes",{"text":""}]})",
     .transcript = {kSaveInDYes, R"({"event":"inputbox","default":"b","answer":""})", kEnd}},
    {.name = "instant_mode_one_file_asks_nothing",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","sokuExe":true,"programFolder":"${FAKE}"})",
     .transcript =
         {R"({"event":"archiver","command":"a \"${D}/d/report.LZH\" \"${D}/d/report.txt\""})",
          kEnd}},
    {.name = "instant_mode_list_takes_the_default_name",
     .fixture = {"d/a.txt", "d/b c.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b c.txt","sokuExe":true,"programFolder":"${FAKE}"})",
     .transcript =
         {R"({"event":"archiver","command":"a -gu1 \"${D}/d/b c\" \"${D}/d\" \"a.txt\" \"b c.txt\""})",
          kEnd}},
    {.name = "instant_mode_refuses_as_usual",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt x.txt","sokuExe":true,"programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kRefusal, kEnd}},
    {.name = "an_empty_name_between_two_spaces_is_refused",
     .fixture = {"d/a.txt", "d/b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt  b.txt","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript = {kSaveInDYes, kRefusal, kEnd}},
    {.name = "an_empty_last_name_is_refused",
     .fixture = {"d/a.txt", "d/b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt ","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript = {kSaveInDYes, kRefusal, kEnd}},
};

// With the real library.
const ScenarioRow kEndToEnd[] = {
    {.name = "one_file_into_an_executable_with_the_archive_deleted",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","answers":["yes","yes","ok"]})",
     .transcript =
         {kSaveInDYes,
          R"({"event":"archiver","command":"a \"${D}/d/report.LZH\" \"${D}/d/report.txt\"","result":0})",
          kExeYes,
          R"({"event":"archiver","command":"s  -gw3 -gu1 \"${D}/d/report.LZH\" \"${D}/d/\"","result":0})",
          R"({"event":"delete","path":"${D}/d/report.LZH","done":true})",
          R"({"event":"msgbox","style":0,"title":"　　圧縮EXE 作成完了","answer":"ok"})", kEnd},
     .after = std::vector<std::string>{"d/report.txt", "d/report.run"},
     .needsArchiver = true},
    {.name = "one_file_no_to_the_conversion_keeps_the_archive",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","answers":["yes","no","ok"]})",
     .transcript =
         {kSaveInDYes, R"({"event":"archiver","result":0})", kExeNo,
          R"({"event":"msgbox","style":0,"title":"　　LZH 圧縮ファイル作成完了","answer":"ok"})",
          kEnd},
     .after = std::vector<std::string>{"d/report.txt", "d/report.LZH"},
     .needsArchiver = true},
    {.name = "a_list_into_an_executable_with_two_spaces_before_the_place",
     .fixture = {"d/a.txt", "d/b c.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b c.txt","answers":["yes",{"text":"b"},"yes","ok"]})",
     .transcript =
         {kSaveInDYes, R"({"event":"inputbox","answer":"b"})",
          R"({"event":"archiver","command":"a -gu1 \"${D}/d/b\" \"${D}/d\" \"a.txt\" \"b c.txt\"","result":0})",
          kExeYes,
          R"({"event":"archiver","command":"s  -gw3 -gu1 \"${D}/d/b\"  \"${D}/d/\"","result":0})",
          R"({"event":"delete","path":"${D}/d/b.LZH","done":true})",
          R"({"event":"msgbox","title":"　　圧縮EXE 作成完了"})", kEnd},
     .after = std::vector<std::string>{"d/a.txt", "d/b c.txt", "d/b.run"},
     .needsArchiver = true},
    {.name = "instant_mode_list_into_an_executable_silently",
     .fixture = {"d/a.txt", "d/b.txt"},
     .scenario = R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b.txt","sokuExe":true})",
     .transcript =
         {R"({"event":"archiver","command":"a -gu1 \"${D}/d/b\" \"${D}/d\" \"a.txt\" \"b.txt\"","result":0})",
          R"({"event":"archiver","command":"s  -gw2 -gu1 \"${D}/d/b\"  \"${D}/d/\"","result":0})",
          R"({"event":"delete","path":"${D}/d/b.LZH","done":true})", kEnd},
     .after = std::vector<std::string>{"d/a.txt", "d/b.txt", "d/b.run"},
     .needsArchiver = true},
    {.name = "the_windows_choice_makes_an_exe_and_deletes_the_archive",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","windowsExe":true,"answers":["yes","yes","ok"]})",
     .transcript =
         {kSaveInDYes, R"({"event":"archiver","result":0})", kExeYes,
          R"({"event":"archiver","command":"s  -gw3 -gu1 --target=windows \"${D}/d/report.LZH\" \"${D}/d/\"","result":0})",
          R"({"event":"delete","path":"${D}/d/report.LZH","done":true})",
          R"({"event":"msgbox","style":0,"title":"　　圧縮EXE 作成完了","answer":"ok"})", kEnd},
     .after = std::vector<std::string>{"d/report.txt", "d/report.exe"},
     .needsArchiver = true},
    {.name = "the_windows_choice_in_instant_mode",
     .fixture = {"d/a.txt", "d/b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b.txt","sokuExe":true,"windowsExe":true})",
     .transcript =
         {R"({"event":"archiver","result":0})",
          R"({"event":"archiver","command":"s  -gw2 -gu1 --target=windows \"${D}/d/b\"  \"${D}/d/\"","result":0})",
          R"({"event":"delete","path":"${D}/d/b.LZH","done":true})", kEnd},
     .after = std::vector<std::string>{"d/a.txt", "d/b.txt", "d/b.exe"},
     .needsArchiver = true},
    {.name = "instant_mode_one_file_into_an_executable_silently",
     .fixture = {"d/report.txt"},
     .scenario = R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","sokuExe":true})",
     .transcript =
         {R"({"event":"archiver","result":0})",
          R"({"event":"archiver","command":"s  -gw2 -gu1 \"${D}/d/report.LZH\" \"${D}/d/\"","result":0})",
          R"({"event":"delete","path":"${D}/d/report.LZH","done":true})", kEnd},
     .after = std::vector<std::string>{"d/report.txt", "d/report.run"},
     .needsArchiver = true},
};

// These rows pin how a dropped string is read. Names after the folder are split at single spaces,
// unquoted, and the shortest run of words that names a file wins. For "a.txt b c.txt" with "b"
// present, "b" is taken and "c.txt" must then exist too, or the whole list is refused even though
// "b c.txt" is there; without "b" the longer name is tried and found. An empty piece, from two
// spaces in a row or one at the end, is refused, as is a hidden name. The place question comes
// before this check, so a refusal follows that answer and its dialog.
INSTANTIATE_TEST_SUITE_P(CompressFiles, ScenarioTable, testing::ValuesIn(kRows), RowName());
// Here both commands succeed, so the after lists can pin what is left on disk. One file gives its
// archive with the .LZH ending in both commands; a list passes the bare name, such as d/b, yet the
// file deleted afterwards is d/b.LZH. The result is report.run, or report.exe when windowsExe adds
// --target=windows. The conversion carries -gw3 when questions are asked and -gw2 in instant mode.
// The double space after "s", and the one before the place in a list, belong to the expected text,
// so tidying how the command is built would break these rows.
INSTANTIATE_TEST_SUITE_P(CompressFilesEndToEnd, ScenarioTable, testing::ValuesIn(kEndToEnd),
                         RowName());

// One buffer serves both calls: the conversion is handed the archive's report,
// and the completion box shows what the conversion left.
TEST(CompressFilesBuffer, TheSecondCallStartsFromTheFirstReport) {
    // The answers are used up in order: "no" to the place question, the folder for the dialog that
    // follows, "yes" to the conversion, "ok" for the last box. Choosing out/ separates the two
    // places: the first command reads from d/ and writes out/report.LZH, and the second names out/
    // as its target, so the executable lands there and d/ keeps just the source. The first
    // archiver event expects "given" to be empty, which fixes the starting state of the buffer.
    // The later contents are left out of the row because their text comes from the library at run
    // time; the checks after the run compare them with each other instead.
    ScenarioRow row{
        .name = "buffer",
        .fixture = {"d/report.txt", "out/"},
        .scenario =
            R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","answers":["no",{"folder":"${D}/out"},"yes","ok"]})",
        .transcript =
            {kSaveInDNo, R"({"event":"folder-dialog","answer":"${D}/out"})",
             R"({"event":"archiver","command":"a \"${D}/out/report.LZH\" \"${D}/d/report.txt\"","result":0,"given":""})",
             kExeYes,
             R"({"event":"archiver","command":"s  -gw3 -gu1 \"${D}/out/report.LZH\" \"${D}/out/\"","result":0})",
             R"({"event":"delete","path":"${D}/out/report.LZH","done":true})",
             R"({"event":"msgbox","style":0,"title":"　　圧縮EXE 作成完了"})", kEnd},
        .after = std::vector<std::string>{"d/report.txt", "out/report.run"},
        .needsArchiver = true};
    // The returned events are read by position below, so the order of the transcript above
    // matters: 0 is the place question, 1 the folder dialog, 2 the archive command, 3 the
    // conversion question, 4 the conversion command, 5 the deletion, 6 the completion box and 7
    // the end. An event added or removed before the box shifts these numbers, and the checks must
    // move with it. The vector is not const because the lookups by key use the form of operator[]
    // that nlohmann::json offers for changeable objects; the const form requires the key to be
    // present.
    std::vector<nlohmann::json> got = runScenarioRow(row);
    // GTEST_SKIP and the ASSERT macros return just from the function they stand in, so a skip or a
    // failure inside the helper does not end this test by itself. Without this line the code would
    // go on to index got even when the run stopped early. The vector may then hold fewer than the
    // seven events needed to reach got[6], and operator[] on a std::vector does not check its
    // range. HasFailure also covers failures that are not fatal, so a transcript that differs in
    // one place ends the test here, with that difference as the message.
    if (testing::Test::IsSkipped() || testing::Test::HasFailure()) return;
    // The archive command must have left some text, or the next comparison would prove little:
    // with an empty report, a buffer cleared between the calls and a buffer carried over would
    // both give an empty "given". Since the row has already pinned "given" as empty for this first
    // call, text found here was put there by the call itself. As an EXPECT it lets the following
    // checks run too, so one failing run shows at which point the chain from call to call to box
    // breaks.
    EXPECT_NE(got[2]["report"], "");
    // Event 4 is the "s" command, and "given" is what its buffer held on entry. Equality with the
    // whole first report shows that the text was neither cleared nor shortened on the way, and
    // that the conversion question at event 3 left it alone. A fresh buffer for the second call
    // would give an empty string here and fail, given the check above. Code that resets the buffer
    // before the conversion, however tidy it looks, changes behaviour that this test holds in
    // place.
    EXPECT_EQ(got[4]["given"], got[2]["report"]);
    // The box at event 6 must show what the conversion wrote, not the archive's report kept from
    // before. The deletion at event 5 lies between the two, so it must not write its own outcome
    // into the text that is shown. The body is compared with the recorded report and not with a
    // literal, because the wording belongs to the library; the row itself pins the title and the
    // style of the box. A failure here with the check above passing places the fault between the
    // second call and the box.
    EXPECT_EQ(got[6]["body"], got[4]["report"]);
}

}  // namespace
