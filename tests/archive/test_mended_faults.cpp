// test_mended_faults.cpp - four places where the program deliberately differs
// from the original rules, each with a row that the original rule would fail:
//   1. the intermediate archive goes only when the conversion succeeded and the
//      archive was this operation's own;
//   2. a double quote in a quoted command-line argument is refused;
//   3. a file-list string of any length works (no 16-bit positions);
//   4. LZH_Folder ends silently on a drop ending in "/", and a hidden folder
//      chosen in the dialog keeps its own name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_lines.h"
#include "scenario_table.h"

namespace {

using namespace lines;

const ScenarioRow kRows[] = {
    // 1. Deletion of the intermediate archive (real library).
    {.name = "fault1_an_earlier_archive_of_the_same_name_is_kept",
     .fixture = {"d/report.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","answers":["yes","yes","ok"]})",
     .prelude =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","answers":["yes","no","ok"]})",
     .transcript =
         {kSaveInDYes, R"({"event":"archiver","result":0})", kExeYes,
          R"({"event":"archiver","command":"s  -gw3 -gu1 \"${D}/d/report.LZH\" \"${D}/d/\"","result":0})",
          R"({"event":"msgbox","title":"　　圧縮EXE 作成完了"})", kEnd},
     .after = std::vector<std::string>{"d/report.txt", "d/report.LZH", "d/report.run"},
     .needsArchiver = true},
    {.name = "fault1_a_failed_conversion_keeps_the_only_result",
     // A folder where the executable would go makes the conversion fail.
     .fixture = {"d/report.txt", "d/report.run/"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","answers":["yes","yes","ok"]})",
     .transcript =
         {kSaveInDYes, R"({"event":"archiver","result":0})", kExeYes,
          R"({"event":"archiver","command":"s  -gw3 -gu1 \"${D}/d/report.LZH\" \"${D}/d/\""})",
          R"({"event":"msgbox","title":"　　圧縮EXE 作成完了"})", kEnd},
     .after = std::vector<std::string>{"d/report.txt", "d/report.run/", "d/report.LZH"},
     .needsArchiver = true},
    {.name = "fault1_an_earlier_folder_archive_is_kept",
     .fixture = {"p/x.txt"},
     .scenario = R"({"operation":"LZH_Folder","dropStr":"${D}/p","answers":["yes","yes","ok"]})",
     .prelude = R"({"operation":"LZH_Folder","dropStr":"${D}/p","answers":["yes","no","ok"]})",
     .transcript =
         {kPutInPYes, R"({"event":"archiver","result":0})", kExeYes,
          R"({"event":"archiver","command":"s  -gw3 -gu1 \"${D}/p/p.LZH\" -x1 -r2 \"${D}/p/\"","result":0})",
          R"({"event":"msgbox","title":"フォルダー圧縮自動解凍EXE作成完了"})", kEnd},
     .after = std::vector<std::string>{"p/x.txt", "p/p.LZH", "p/p.run"},
     .needsArchiver = true},
    {.name = "fault1_a_failed_folder_conversion_keeps_the_archive",
     .fixture = {"p/x.txt", "p/p.run/"},
     .scenario = R"({"operation":"LZH_Folder","dropStr":"${D}/p","sokuExe":true})",
     .transcript =
         {R"({"event":"archiver","result":0})",
          R"({"event":"archiver","command":"s  -gw2 -gu1 \"${D}/p/p.LZH\" -x1 -r2 \"${D}/p/\""})",
          kEnd},
     .after = std::vector<std::string>{"p/x.txt", "p/p.run/", "p/p.LZH"},
     .needsArchiver = true},

    // 2. Double quotes inside quoted arguments, refused before any archiver call.
    {.name = "fault2_a_file_name_with_a_quote",
     .fixture = {"d/a\"b.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/a\"b.txt","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript = {kSaveInDYes, kRefusal, kEnd}},
    {.name = "fault2_a_name_with_a_quote_in_a_list",
     .fixture = {"d/a\"b.txt", "d/c.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a\"b.txt c.txt","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript = {kSaveInDYes, kRefusal, kEnd}},
    {.name = "fault2_a_typed_archive_name_with_a_quote",
     .fixture = {"d/a.txt"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d a.txt","programFolder":"${FAKE}","answers":["yes",{"text":"x\" \"/tmp/y"},"ok"]})",
     .transcript = {kSaveInDYes, R"({"event":"inputbox","answer":"x\" \"/tmp/y"})", kRefusal,
                    kEnd}},
    {.name = "fault2_an_archive_with_a_quote_makes_no_folder",
     .fixture = {"d/q\"x.LZH"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/q\"x.LZH","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript = {kExtractHereYes, kRefusal, kEnd}},
    {.name = "fault2_a_chosen_place_with_a_quote",
     .fixture = {"d/report.txt", "o\"t/"},
     .scenario =
         R"({"operation":"LZH_Files","dropStr":"${D}/d/report.txt","programFolder":"${FAKE}","answers":["no",{"folder":"${D}/o\"t"},"ok"]})",
     .transcript = {kSaveInDNo, R"({"event":"folder-dialog","answer":"${D}/o\"t"})", kRefusal,
                    kEnd}},
    {.name = "fault2_a_folder_with_a_quote",
     .fixture = {"p\"q/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p\"q","programFolder":"${FAKE}","answers":["yes","ok"]})",
     .transcript =
         {R"({"event":"msgbox","body":"${D}/p\"q/　に圧縮ファイルを置きますか？\r\n別ディレクトリーに保存は ⇒「いいえ」","answer":"yes"})",
          kRefusal, kEnd}},
    {.name = "fault2_refused_in_instant_mode_too",
     .fixture = {"p\"q/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","dropStr":"${D}/p\"q","sokuExe":true,"programFolder":"${FAKE}","answers":["ok"]})",
     .transcript = {kRefusal, kEnd}},

    // 4. LZH_Folder's open cases.
    {.name = "fault4_a_drop_ending_in_a_separator_ends_silently",
     .fixture = {"p/x.txt"},
     .scenario = R"({"operation":"LZH_Folder","dropStr":"${D}/p/","programFolder":"${FAKE}"})",
     .transcript = {kEnd}},
    {.name = "fault4_the_root_dropped_ends_silently",
     .scenario = R"({"operation":"LZH_Folder","dropStr":"/","programFolder":"${FAKE}"})",
     .transcript = {kEnd}},
    {.name = "fault4_a_hidden_folder_chosen_keeps_its_own_name",
     .fixture = {".secret/x.txt"},
     .scenario =
         R"({"operation":"LZH_Folder","programFolder":"${FAKE}","answers":[{"folder":"${D}/.secret"},"yes","no","ok"]})",
     .transcript =
         {R"({"event":"folder-dialog","answer":"${D}/.secret"})",
          R"({"event":"msgbox","body":"${D}/.secret/　に圧縮ファイルを置きますか？\r\n別ディレクトリーに保存は ⇒「いいえ」","answer":"yes"})",
          R"({"event":"archiver","command":"a \"${D}/.secret/.secret.LZH\" \"${D}/\" -x1 -r2 \".secret\""})",
          kExeNo, kEmptyLzhDone, kEnd}},
    {.name = "fault4_a_chosen_folder_that_is_gone_ends_silently",
     .scenario =
         R"({"operation":"LZH_Folder","programFolder":"${FAKE}","answers":[{"folder":"${D}/gone"}]})",
     .transcript = {R"({"event":"folder-dialog","answer":"${D}/gone"})", kEnd}},
};

// The rows of group 1 run the real archiver, because they judge files that a conversion leaves.
// The others point the program folder at ${FAKE}, so they also run where the library is not built.
// Group 3 is not in the table, as its texts are too long to write out and are put together in code
// below.
INSTANTIATE_TEST_SUITE_P(MendedFaults, ScenarioTable, testing::ValuesIn(kRows), RowName());

// 3. A list far beyond 32,767 characters: every name is resolved and reaches
// the command line in order.
ScenarioRow longListRow(bool realArchiver) {
    constexpr int kFiles = 160;
    // Each name has 214 characters: "file 1000 " is 10, the padding 200, ".txt" 4. That stays
    // below the usual limit of 255 bytes for a file name. With a space before each, 160 names make
    // 34400 characters, past the 32,767 that matters here; fewer files or a shorter padding could
    // drop below it.
    const std::string padding(200, 'n');
    ScenarioRow row;
    row.name = "fault3_a_long_list";
    std::string list = "${D}/d";
    std::string names;
    std::string last;
    for (int i = 0; i < kFiles; ++i) {
        // Starting at 1000 keeps all numbers four digits wide. The names hold spaces themselves,
        // while a space also separates the entries of the list, so splitting at each space would
        // not give these names.
        std::string name = "file " + std::to_string(1000 + i) + " " + padding + ".txt";
        row.fixture.push_back("d/" + name);
        list += " " + name;
        // The backslash and quote go into JSON text, where they stand for one plain quote. In the
        // command itself a name thus takes 217 characters: a space, two quotes and the 214 of the
        // name.
        names += " \\\"" + name + "\\\"";
        last = name;
    }
    // The name offered in the input box comes from the last file of the list, cut before its first
    // dot: "file 1159 " and the padding.
    const std::string lastBase = last.substr(0, last.find('.'));
    const std::string where = realArchiver ? "" : R"(,"programFolder":"${FAKE}")";
    // The quote after the list closes the dropStr value, so the optional programFolder can follow
    // as a further key. The answers are used in order: save there, type the name "all", no
    // executable, close the message.
    row.scenario = R"({"operation":"LZH_Files","dropStr":")" + list + "\"" + where +
                   R"(,"answers":["yes",{"text":"all"},"no","ok"]})";
    // The archiver event leaves out the result, because it is null with ${FAKE} and 0 with the
    // real library; the second test checks it by itself. The order matters too, as both tests read
    // the command's event at index 2.
    row.transcript = {
        kSaveInDYes,
        R"({"event":"inputbox","default":")" + lastBase + R"(","answer":"all"})",
        R"({"event":"archiver","command":"a -gu1 \"${D}/d/all\" \"${D}/d\")" + names + "\"}",
        kExeNo,
        R"({"event":"msgbox","title":"　　LZH 圧縮ファイル作成完了"})",
        kEnd};
    // Set after the loop, when the fixture is complete. The source files must all remain, and the
    // command's "all" appears on disk as all.LZH.
    if (realArchiver) {
        row.after = row.fixture;
        row.after->push_back("d/all.LZH");
        row.needsArchiver = true;
    }
    return row;
}

TEST(MendedFaultsLongList, fault3_every_name_of_a_long_list_reaches_the_command) {
    ScenarioRow row = longListRow(false);
    std::vector<nlohmann::json> got = runScenarioRow(row);
    // A failed comparison may mean a transcript shorter than expected, and index 2 would then lie
    // outside it.
    if (HasFailure()) return;
    // Guards the test itself: if the row shrank, it would still pass without reaching the length
    // it is meant to cover. The names alone give 160 times 217, or 34720 characters.
    EXPECT_GT(got[2]["command"].get<std::string>().size(), 32767u);
}

TEST(MendedFaultsLongList, fault3_the_real_archiver_takes_a_long_list) {
    std::vector<nlohmann::json> got = runScenarioRow(longListRow(true));
    // A skip inside runScenarioRow returns only from that function, so this test has to leave by
    // itself before it reads the events.
    if (IsSkipped() || HasFailure()) return;
    EXPECT_EQ(got[2]["result"], 0);
}

}  // namespace
