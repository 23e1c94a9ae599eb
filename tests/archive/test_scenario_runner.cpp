// test_scenario_runner.cpp - the runner's own rules: answers that do not fit
// the box, run out or are left over, and malformed scenarios, all end with an
// error line and status 2; changes it records say whether they were done.
#include <gtest/gtest.h>

#include "expected_lines.h"
#include "scenario_table.h"

namespace {

using namespace lines;

// Runs small scenarios through the shared ScenarioTable suite and compares the transcript and exit
// status of each with its row. Most rows break one rule of the scenario format or of its answers
// and must end in this error line with status 2. The last row is a valid scenario whose folder
// creation fails, so it ends normally.
constexpr const char* kError = R"({"event":"error"})";

// Steps done before the misfit stay in the transcript. With the single answer "yes", the save
// question takes it, the archiver call is recorded, and the next box finds no answer, so the error
// line comes third. Keys are matched by letter case: "sokuexe" is unknown although "sokuExe" is a
// key.
const ScenarioRow kRows[] = {
    {.name = "ok_does_not_answer_a_yes_no_box",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kError},
     .status = 2},
    {.name = "yes_does_not_answer_an_ok_box",
     .scenario = R"({"operation":"LZH_Files","archiver":"missing","answers":["yes"]})",
     .transcript = {kError},
     .status = 2},
    {.name = "a_folder_does_not_answer_the_file_dialog",
     .scenario =
         R"({"operation":"LZH_Files","programFolder":"${FAKE}","answers":[{"folder":"/tmp"}]})",
     .transcript = {kError},
     .status = 2},
    {.name = "a_word_does_not_answer_the_input_box",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt","programFolder":"${FAKE}","answers":["yes","yes"]})",
     .transcript = {kSaveInDYes, kError},
     .status = 2},
    {.name = "answers_running_out",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","programFolder":"${FAKE}","answers":["yes"]})",
     .transcript = {kSaveInDYes, R"({"event":"archiver"})", kError},
     .status = 2},
    {.name = "answers_left_over",
     .scenario = R"({"operation":"LZH_Files","archiver":"missing","answers":["ok","ok"]})",
     .transcript = {kMissingLibrary, kError},
     .status = 2},
    {.name = "an_unknown_key",
     .scenario = R"({"operation":"LZH_Files","sokuexe":true})",
     .transcript = {kError},
     .status = 2},
    {.name = "an_unknown_operation",
     .scenario = R"({"operation":"LZH_Everything"})",
     .transcript = {kError},
     .status = 2},
    {.name = "not_json", .scenario = R"({"operation":)", .transcript = {kError}, .status = 2},
    {.name = "a_failed_creation_is_recorded_as_not_done",
     .fixture = {"d/data.LZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/data.LZH","programFolder":"${FAKE}","answers":["no",{"folder":"${D}/nowhere"}]})",
     .transcript = {kExtractHereNo, R"({"event":"folder-dialog"})",
                    R"({"event":"mkdir","path":"${D}/nowhere/data","done":false})", kEnd}},
};

// googletest needs case names that are unique and made of letters, digits and underscores, so the
// row names must be too.
INSTANTIATE_TEST_SUITE_P(ScenarioRunner, ScenarioTable, testing::ValuesIn(kRows), RowName());

}  // namespace
