// test_extract_lzh.cpp - extraction into a folder named after the archive:
// the place question, the folder made when missing, several dots, a chosen
// folder, the root, instant mode, and the silent ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_lines.h"
#include "scenario_table.h"

namespace {

using namespace lines;

// Whatever already stands at d/data, the command is the same and no folder is made.
const char* const kDropDataHere =
    R"({"operation":"LZH_Files","dropStr":"${D}/d/data.LZH","programFolder":"${FAKE}","answers":["yes","ok"]})";
// Shared by the two rows where d/data is already there, once as a folder and once as a plain file.
// Neither transcript has a mkdir event between the question and the command: it is enough that the
// name is taken, and its kind is not told apart. The target is the archive's path cut before the
// first dot of its name, with a "/" added, so ${D}/d/data.LZH gives ${D}/d/data/. The result is
// null because the program folder is ${FAKE}, where no library can be loaded, and the run still
// goes on to the closing message.
const std::vector<std::string> kIntoDataAsItIs = {
    kExtractHereYes,
    R"({"event":"archiver","command":"e \"${D}/d/data.LZH\" \"${D}/d/data/\"","result":null})",
    kEmptyExtractDone, kEnd};

// The library cannot be loaded here: the transcript shows the command, and
// nothing but the folder that the operation makes itself reaches the disk.
const ScenarioRow kRows[] = {
    {.name = "an_existing_folder_is_used_as_it_is",
     .fixture = {"d/data.LZH", "d/data/"},
     .scenario = kDropDataHere,
     .transcript = kIntoDataAsItIs},
    {.name = "an_existing_plain_file_of_that_name_makes_no_folder",
     .fixture = {"d/data.LZH", "d/data"},
     .scenario = kDropDataHere,
     .transcript = kIntoDataAsItIs},
    {.name = "several_dots_use_the_part_before_the_first",
     .fixture = {"d/my.data.LZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/my.data.LZH","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript =
         {kExtractHereYes, R"({"event":"mkdir","path":"${D}/d/my","done":true})",
          R"({"event":"archiver","command":"e \"${D}/d/my.data.LZH\" \"${D}/d/my/\"","result":null})",
          kEmptyExtractDone, kEnd},
     .after = std::vector<std::string>{"d/my.data.LZH", "d/my/"}},
    {.name = "a_name_with_spaces",
     .fixture = {"d/old photos.LZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/old photos.LZH","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript =
         {kExtractHereYes, R"({"event":"mkdir","path":"${D}/d/old photos","done":true})",
          R"({"event":"archiver","command":"e \"${D}/d/old photos.LZH\" \"${D}/d/old photos/\""})",
          kEmptyExtractDone, kEnd},
     .after = std::vector<std::string>{"d/old photos.LZH", "d/old photos/"}},
    {.name = "no_and_a_chosen_folder_extracts_under_it",
     .fixture = {"d/data.LZH", "out/"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/data.LZH","programFolder":"${FAKE}","answers":["no",{"folder":"${D}/out"},"ok"]})",
     .transcript = {kExtractHereNo,
                    R"({"event":"folder-dialog","title":"ホルダーを指定","answer":"${D}/out"})",
                    R"({"event":"mkdir","path":"${D}/out/data","done":true})",
                    R"({"event":"archiver","command":"e \"${D}/d/data.LZH\" \"${D}/out/data/\""})",
                    kEmptyExtractDone, kEnd},
     .after = std::vector<std::string>{"d/data.LZH", "out/data/"}},
    {.name = "no_and_a_cancelled_folder_dialog_ends_silently",
     .fixture = {"d/data.LZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/data.LZH","programFolder":"${FAKE}","answers":["no","cancel"]})",
     .transcript = {kExtractHereNo,
                    R"({"event":"folder-dialog","title":"ホルダーを指定","answer":""})", kEnd}},
    {.name = "the_root_chosen_gives_two_separators",
     // "tmp" exists in the root, so nothing is made there.
     .fixture = {"d/tmp.LZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/tmp.LZH","programFolder":"${FAKE}","answers":["no",{"folder":"/"},"ok"]})",
     .transcript = {kExtractHereNo, R"({"event":"folder-dialog","answer":"/"})",
                    R"({"event":"archiver","command":"e \"${D}/d/tmp.LZH\" \"//tmp/\""})",
                    kEmptyExtractDone, kEnd}},
    {.name = "only_one_folder_level_is_made",
     .fixture = {"d/data.LZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/data.LZH","programFolder":"${FAKE}","answers":["no",{"folder":"${D}/nowhere"}]})",
     .transcript = {kExtractHereNo, R"({"event":"folder-dialog","answer":"${D}/nowhere"})",
                    R"({"event":"mkdir","path":"${D}/nowhere/data","done":false})", kEnd}},
    {.name = "instant_mode_extracts_beside_the_archive_without_a_word",
     .fixture = {"d/data.LZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/data.LZH","sokuExe":true,"programFolder":"${FAKE}"})",
     .transcript = {R"({"event":"mkdir","path":"${D}/d/data","done":true})",
                    R"({"event":"archiver","command":"e \"${D}/d/data.LZH\" \"${D}/d/data/\""})",
                    kEnd},
     .after = std::vector<std::string>{"d/data.LZH", "d/data/"}},
    {.name = "an_earlier_failure_leaves_the_new_empty_folder_and_ends_at_the_guard",
     .fixture = {"d/data.LZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/data.LZH","programFolder":"${FAKE}","failLookups":["${D}/d"],"answers":["yes"]})",
     .transcript = {kExtractHereYes, R"({"event":"mkdir","path":"${D}/d/data","done":true})", kEnd},
     .after = std::vector<std::string>{"d/data.LZH", "d/data/"}},
};

// With the real library: an archive made by the program itself, then extracted.
const ScenarioRow kEndToEnd[] = {
    {.name = "extracts_an_archive_into_a_new_folder_beside_it",
     .fixture = {"src/a.txt"},
     .scenario = R"({"operation":"LZH_Files","dropStr":"${D}/src/a.LZH","answers":["yes","ok"]})",
     .prelude =
         R"({"operation":"LZH_Files","dropStr":"${D}/src/a.txt","sokuExe":false,"answers":["yes","no","ok"]})",
     .transcript =
         {kExtractHereYes, R"({"event":"mkdir","path":"${D}/src/a","done":true})",
          R"({"event":"archiver","command":"e \"${D}/src/a.LZH\" \"${D}/src/a/\"","result":0})",
          R"({"event":"msgbox","style":0,"title":"　　解凍完了","answer":"ok"})", kEnd},
     .after = std::vector<std::string>{"src/a.txt", "src/a.LZH", "src/a/a.txt"},
     .needsArchiver = true},
    {.name = "instant_mode_extracts_beside_itself",
     .fixture = {"src/a.txt"},
     .scenario = R"({"operation":"LZH_Files","dropStr":"${D}/src/a.LZH","sokuExe":true})",
     .prelude =
         R"({"operation":"LZH_Files","dropStr":"${D}/src/a.txt","answers":["yes","no","ok"]})",
     .transcript =
         {R"({"event":"mkdir","path":"${D}/src/a","done":true})",
          R"({"event":"archiver","command":"e \"${D}/src/a.LZH\" \"${D}/src/a/\"","result":0})",
          kEnd},
     .after = std::vector<std::string>{"src/a.txt", "src/a.LZH", "src/a/a.txt"},
     .needsArchiver = true},
};

// These rows pin how the target is put together: chosen folder, "/", name before the first dot,
// "/". So ${D}/out and data.LZH give ${D}/out/data/, and "/" with tmp.LZH gives "//tmp/", as the
// separator is added even after the root. The folder is made before the archiver is called. When
// mkdir fails, as under the absent ${D}/nowhere, the run ends there with no command and no
// message. When a lookup failed earlier, the folder is still made and stays behind empty, but the
// command is not sent. Instant mode gets no answers, so a question there would have nothing to
// reply to it.
INSTANTIATE_TEST_SUITE_P(ExtractLzh, ScenarioTable, testing::ValuesIn(kRows), RowName());
// These rows set no program folder and need the archiver, so their result is a real 0 and the
// files on disk are what counts. The prelude runs first and makes src/a.LZH from src/a.txt: "yes"
// keeps it beside the file, "no" declines the executable, "ok" closes the message. Its events are
// not part of the expected transcript. Extraction then has to create src/a/ and put a.txt inside,
// leaving both the source file and the archive in place. GoogleTest wants the generated test names
// unique and made of letters, digits and underscores, and the row names keep to that form.
INSTANTIATE_TEST_SUITE_P(ExtractLzhEndToEnd, ScenarioTable, testing::ValuesIn(kEndToEnd),
                         RowName());

}  // namespace
