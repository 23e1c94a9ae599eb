// test_archiver_check.cpp - the library check that starts every operation, and
// a library that is there but cannot be loaded: a failing step, not a message.
#include <gtest/gtest.h>

#include "expected_lines.h"
#include "scenario_table.h"

namespace {

using namespace lines;

// Runs whole operations whose archiver library is absent, only seems present, or is there but
// cannot be loaded, and expects the events in order up to kEnd. In a row where the library counts
// as missing, the message is the first event and the last before the end: no dialog, question or
// archive command comes with it, in instant mode too. In a row with an unloadable library the
// check passes, so the operation runs on until the archive command returns null and leaves the
// report empty.
const ScenarioRow kRows[] = {
    {.name = "missing_library_before_the_file_dialog",
     .scenario = R"({"operation":"LZH_Files","archiver":"missing","answers":["ok"]})",
     .transcript = {kMissingLibrary, kEnd}},
    {.name = "missing_library_before_the_folder_dialog",
     .scenario = R"({"operation":"LZH_Folder","archiver":"missing","answers":["ok"]})",
     .transcript = {kMissingLibrary, kEnd}},
    {.name = "missing_library_is_shown_in_instant_mode",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/a.txt","sokuExe":true,"archiver":"missing","answers":["ok"]})",
     .transcript = {kMissingLibrary, kEnd}},
    {.name = "missing_library_in_instant_folder_mode",
     .fixture = {"p/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p","sokuExe":true,"archiver":"missing","answers":["ok"]})",
     .transcript = {kMissingLibrary, kEnd}},
    {.name = "a_folder_named_like_the_library_does_not_count",
     .fixture = {"prog/bin/", "prog/lib/tolvek-lzh/libunlha32.so/"},
     .scenario = R"({"operation":"LZH_Files","programFolder":"${D}/prog/bin","answers":["ok"]})",
     .transcript =
         {R"({"event":"msgbox","body":"libunlha32.soを${D}/prog/lib/tolvek-lzh に置いてください。","style":0,"title":"TolvekLZH","answer":"ok"})",
          kEnd}},
    {.name = "a_check_that_cannot_look_counts_as_missing",
     .scenario =
         R"({"operation":"LZH_Files","programFolder":"${FAKE}","failLookups":["${FAKELIB}/libunlha32.so"],"answers":["ok"]})",
     .transcript =
         {R"({"event":"msgbox","body":"libunlha32.soを${FAKELIB} に置いてください。","style":0,"title":"TolvekLZH","answer":"ok"})",
          kEnd}},
    {.name = "unloadable_library_leaves_the_buffer_and_the_next_guard_ends",
     .fixture = {"p/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p","programFolder":"${FAKE}","answers":["yes","yes"]})",
     .transcript =
         {kPutInPYes,
          R"({"event":"archiver","command":"a \"${D}/p/p.LZH\" \"${D}/\" -x1 -r2 \"p\"","result":null,"report":""})",
          kExeYes, kEnd}},
    {.name = "unloadable_library_then_an_empty_completion_message",
     .fixture = {"p/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p","programFolder":"${FAKE}","answers":["yes","no","ok"]})",
     .transcript =
         {kPutInPYes,
          R"({"event":"archiver","command":"a \"${D}/p/p.LZH\" \"${D}/\" -x1 -r2 \"p\"","result":null,"report":""})",
          kExeNo, kEmptyLzhDone, kEnd}},
};

// The library for programFolder ${D}/prog/bin is looked for in ${D}/prog/lib/tolvek-lzh, so the
// fixture puts a folder called libunlha32.so at that very place, and the message still appears.
// After a null result the answer to the conversion question decides the end: yes stops with no
// second archive command, no still shows the completion box.
INSTANTIATE_TEST_SUITE_P(ArchiverCheck, ScenarioTable, testing::ValuesIn(kRows), RowName());

}  // namespace
