// test_select_files.cpp - where LZH_Files' selection comes from and what it is
// taken for: the file dialog, refusals, one file or a file list, the folder
// part of a list, and the classification of one file by its last letters.
//
// The library here cannot be loaded, so the first archiver call fails as a
// step: the command line is still shown, and nothing is written.
#include <gtest/gtest.h>

#include "expected_lines.h"
#include "scenario_table.h"

namespace {

using namespace lines;

// Feeds LZH_Files a selection, from dropStr or from the file dialog, and checks which boxes,
// folder creations and archiver commands follow. A selection that is one existing file is
// classified by its last letters, with case: LZH is extracted, CAB and ZIP are refused, the rest
// is compressed. Otherwise it is read as a folder and names parted by spaces. For "${D}/My Data
// x.txt y.txt" the first space would leave "${D}/My", which names nothing, so the folder part runs
// to the next space, and the last name gives the default archive name "y".
const ScenarioRow kRows[] = {
    {.name = "kuv_press_shows_the_file_dialog_and_cancel_ends_silently",
     .scenario = R"({"operation":"LZH_Files","programFolder":"${FAKE}","answers":["cancel"]})",
     .transcript = {kOpenDialogCancel, kEnd}},
    {.name = "file_dialog_choice_of_one_file",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","programFolder":"${FAKE}","answers":[{"files":"${D}/d/a.txt"},"yes","no","ok"]})",
     .transcript =
         {R"({"event":"open-dialog","title":"ファイルを指定してください","filter":"全てのファイル(*.*)\u0000*.*","filterIndex":1,"multiSelect":true,"initialDir":"","answer":"${D}/d/a.txt"})",
          kSaveInDYes,
          R"({"event":"archiver","command":"a \"${D}/d/a.LZH\" \"${D}/d/a.txt\"","result":null,"report":""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "file_dialog_choice_of_several_files",
     .fixture = {"d/a.txt", "d/b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","programFolder":"${FAKE}","answers":[{"files":"${D}/d a.txt b.txt"},"yes",{"text":"b"},"no","ok"]})",
     .transcript =
         {R"({"event":"open-dialog","answer":"${D}/d a.txt b.txt"})", kSaveInDYes,
          R"({"event":"inputbox","prompt":"新しく作るLZHファイルに名前を付けてください\r\n拡張子は付けないで下さい","title":"TolvekLZH","default":"b","answer":"b"})",
          R"({"event":"archiver","command":"a -gu1 \"${D}/d/b\" \"${D}/d\" \"a.txt\" \"b.txt\"","result":null})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "instant_mode_with_nothing_dropped_is_refused_without_a_dialog",
     .scenario =
         R"({"operation":"LZH_Files","sokuExe":true,"programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kRefusal, kEnd}},
    {.name = "a_drop_ending_in_a_separator_is_refused",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/","programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kRefusal, kEnd}},
    {.name = "the_root_dropped_is_refused",
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"/","programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kRefusal, kEnd}},
    {.name = "files_of_the_root_folder_are_refused",
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"/ a.txt b.txt","programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kRefusal, kEnd}},
    {.name = "a_folder_without_names_is_refused",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d","programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kRefusal, kEnd}},
    {.name = "a_list_whose_folder_part_names_nothing_is_refused",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/nowhere a.txt b.txt","programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kRefusal, kEnd}},
    {.name = "a_hidden_file_is_read_as_a_list_and_refused",
     .fixture = {"d/.hidden.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/.hidden.txt","programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kRefusal, kEnd}},
    {.name = "upper_case_LZH_is_extracted",
     .fixture = {"d/data.LZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/data.LZH","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript =
         {kExtractHereYes, R"({"event":"mkdir","path":"${D}/d/data","done":true})",
          R"({"event":"archiver","command":"e \"${D}/d/data.LZH\" \"${D}/d/data/\"","result":null,"report":""})",
          kEmptyExtractDone, kEnd},
     .after = std::vector<std::string>{"d/data.LZH", "d/data/"}},
    {.name = "lower_case_lzh_is_compressed_into_x_LZH",
     .fixture = {"d/x.lzh"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/x.lzh","programFolder":"${FAKE}","answers":["yes","no","ok"]})",
     .transcript =
         {kSaveInDYes,
          R"({"event":"archiver","command":"a \"${D}/d/x.LZH\" \"${D}/d/x.lzh\"","result":null})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "mixed_case_Lzh_is_compressed",
     .fixture = {"d/x.Lzh"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/x.Lzh","programFolder":"${FAKE}","answers":["yes","no","ok"]})",
     .transcript = {kSaveInDYes,
                    R"({"event":"archiver","command":"a \"${D}/d/x.LZH\" \"${D}/d/x.Lzh\""})",
                    kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_name_ending_in_LZH_without_a_dot_is_taken_for_an_archive_and_ends_silently",
     .fixture = {"d/ARCHIVELZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/ARCHIVELZH","programFolder":"${FAKE}","answers":["yes"]})",
     .transcript = {kExtractHereYes, kEnd}},
    {.name = "CAB_is_refused_with_its_message",
     .fixture = {"d/a.CAB"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/a.CAB","programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kCabZip, kEnd}},
    {.name = "ZIP_is_refused_even_in_instant_mode",
     .fixture = {"d/a.ZIP"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/a.ZIP","sokuExe":true,"programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kCabZip, kEnd}},
    {.name = "lower_case_zip_is_compressed",
     .fixture = {"d/a.zip"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/a.zip","programFolder":"${FAKE}","answers":["yes","no","ok"]})",
     .transcript = {kSaveInDYes,
                    R"({"event":"archiver","command":"a \"${D}/d/a.LZH\" \"${D}/d/a.zip\""})",
                    kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_folder_part_with_a_space_passes_over_the_first_space",
     .fixture = {"My Data/x.txt", "My Data/y.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/My Data x.txt y.txt","programFolder":"${FAKE}","answers":["yes",{"text":"y"},"no","ok"]})",
     .transcript =
         {R"({"event":"msgbox","body":"${D}/My Data/　に圧縮ファイルを保存しますか？\r\n別ディレクトリーに保存は ⇒「いいえ」","style":36,"title":"保存場所の指定","answer":"yes"})",
          R"({"event":"inputbox","default":"y","answer":"y"})",
          R"({"event":"archiver","command":"a -gu1 \"${D}/My Data/y\" \"${D}/My Data\" \"x.txt\" \"y.txt\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "a_failed_lookup_of_the_file_ends_silently_at_the_guard_after_the_question",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/a.txt","programFolder":"${FAKE}","failLookups":["${D}/d/a.txt"],"answers":["yes"]})",
     .transcript =
         {R"({"event":"msgbox","body":"${D}/d/a.tx/　に圧縮ファイルを保存しますか？\r\n別ディレクトリーに保存は ⇒「いいえ」","style":36,"answer":"yes"})",
          kEnd}},
    {.name = "a_failed_long_form_of_the_folder_part_keeps_it_and_ends_at_the_guard",
     .fixture = {"d/a.txt", "d/b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt b.txt","programFolder":"${FAKE}","failLookups":["${D}/d"],"answers":["yes",{"text":"b"}]})",
     .transcript = {kSaveInDYes, R"({"event":"inputbox","default":"b","answer":"b"})", kEnd}},
};

// When adding a row, list the answers in the order the boxes appear, since a misfit or a leftover
// ends the scenario with an error. Compressing several files takes four: "yes" to the save
// question, a text for the archive name, "no" to the question about an executable, and "ok" to the
// closing report. One file needs no name, so it takes three. Starting from the file dialog puts
// one more answer in front. Row names become test names, so they must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SelectFiles, ScenarioTable, testing::ValuesIn(kRows), RowName());

}  // namespace
