// test_clsDialog.cpp - clsDialog's settings, the defaults Get_Files stores, the
// filter conversion, and what each dialog is handed and returns. The person
// answering is the one fake here: it records what it was shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/clsDialog.h"

namespace {

using dialogs::clsDialog;
using namespace std::string_literals;

// Drives clsDialog through a recording user: each test sets properties or a prepared answer, calls
// Get_Files or Get_Folder, then compares what was shown, returned and stored. Filters are stored
// with bars between their parts but shown with NULs, so expected values containing NULs need the s
// suffix to keep their full length. Message and input boxes count as failures if reached.
class RecordingUser final : public platform::UserInterface {
  public:
    std::string fileAnswer;
    std::string folderAnswer;
    // Kept as copies, so a test can inspect the settings after Get_Files has returned.
    std::vector<platform::OpenFileSettings> openCalls;
    std::vector<std::string> folderTitles;

    platform::MessageAnswer messageBox(const std::string&, platform::MessageStyle,
                                       const std::optional<std::string>&) override {
        // ADD_FAILURE marks the test failed but does not leave the function, so an answer must
        // still be returned.
        ADD_FAILURE() << "clsDialog shows no message box";
        return platform::MessageAnswer::Ok;
    }
    std::string inputBox(const std::string&, const std::optional<std::string>&,
                         const std::string&) override {
        ADD_FAILURE() << "clsDialog shows no input box";
        return {};
    }
    std::string openFiles(const platform::OpenFileSettings& settings) override {
        openCalls.push_back(settings);
        return fileAnswer;
    }
    std::string chooseFolder(const std::string& title) override {
        folderTitles.push_back(title);
        return folderAnswer;
    }
};

TEST(ClsDialogSettings, StartEmptyAndFalse) {
    RecordingUser user;
    clsDialog dialog(user);
    EXPECT_EQ(dialog.FilterStr(), "");
    EXPECT_FALSE(dialog.MultiSelect());
    EXPECT_EQ(dialog.DirStr(), "");
    EXPECT_EQ(dialog.TitleStr(), "");
}

TEST(ClsDialogGetFiles, DefaultsAreShownAndStored) {
    RecordingUser user;
    clsDialog dialog(user);
    dialog.Get_Files();
    ASSERT_EQ(user.openCalls.size(), 1u);
    const platform::OpenFileSettings& shown = user.openCalls[0];
    EXPECT_EQ(shown.title, "ファイルを指定してください");
    EXPECT_EQ(shown.filter, "全てのファイル(*.*)\0*.*"s);
    EXPECT_EQ(shown.filterIndex, 1);
    EXPECT_FALSE(shown.multiSelect);
    EXPECT_EQ(shown.initialDir, "");
    // The default is written back in its bar form, not in the NUL form just shown; before the call
    // FilterStr was empty.
    EXPECT_EQ(dialog.FilterStr(), "全てのファイル(*.*)|*.*");
    EXPECT_EQ(dialog.TitleStr(), "ファイルを指定してください");
}

TEST(ClsDialogGetFiles, SettingsOfTheCallerAreKept) {
    RecordingUser user;
    clsDialog dialog(user);
    dialog.FilterStr("Text|*.txt");
    dialog.TitleStr("選択");
    dialog.DirStr("/tmp");
    dialog.MultiSelect(true);
    dialog.Get_Files();
    // at() throws when no dialog was opened, which fails the test instead of reading past the end.
    const platform::OpenFileSettings& shown = user.openCalls.at(0);
    EXPECT_EQ(shown.title, "選択");
    EXPECT_EQ(shown.filter, "Text\0*.txt"s);
    EXPECT_TRUE(shown.multiSelect);
    EXPECT_EQ(shown.initialDir, "/tmp");
    EXPECT_EQ(dialog.FilterStr(), "Text|*.txt");
}

struct FilterCase {
    std::string stored;
    std::string shown;
};

class ClsDialogFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(ClsDialogFilter, EveryBarBecomesOneNul) {
    RecordingUser user;
    clsDialog dialog(user);
    dialog.FilterStr(GetParam().stored);
    dialog.Get_Files();
    EXPECT_EQ(user.openCalls.at(0).filter, GetParam().shown);
}

// Nothing is trimmed or added: a trailing bar gives a trailing NUL, two bars alone give two NULs,
// and a text without bars passes unchanged.
INSTANTIATE_TEST_SUITE_P(Filters, ClsDialogFilter,
                         testing::Values(FilterCase{"Text|*.txt|All|*.*", "Text\0*.txt\0All\0*.*"s},
                                         FilterCase{"Text|*.txt|", "Text\0*.txt\0"s},
                                         FilterCase{"||", "\0\0"s},
                                         FilterCase{"画像(*.gif)|*.gif", "画像(*.gif)\0*.gif"s},
                                         FilterCase{"no bars", "no bars"}));

TEST(ClsDialogFilterLong, AFilterBeyondSixteenBitPositionsIsConverted) {
    RecordingUser user;
    clsDialog dialog(user);
    std::string stored;
    std::string shown;
    for (int i = 0; i < 5000; ++i) {
        stored += "Kind|*.k" + std::to_string(i) + "|";
        // The NUL is appended as a single char, since a plain literal containing it would be cut
        // there.
        shown += "Kind"s + '\0' + "*.k" + std::to_string(i) + '\0';
    }
    // Guards the point of the test: 5000 entries of 10 to 13 characters make 63890, well past the
    // largest signed 16-bit position.
    ASSERT_GT(stored.size(), 32767u);
    dialog.FilterStr(stored);
    dialog.Get_Files();
    EXPECT_EQ(user.openCalls.at(0).filter, shown);
}

TEST(ClsDialogGetFiles, ReturnsTheChoiceUpToItsFirstNul) {
    RecordingUser user;
    clsDialog dialog(user);
    user.fileAnswer = "/d a.txt b.txt";
    EXPECT_EQ(dialog.Get_Files(), "/d a.txt b.txt");
    // The s suffix keeps "junk" behind the NUL in the answer; without it the cut would not be
    // tested.
    user.fileAnswer = "/d/a.txt\0junk"s;
    EXPECT_EQ(dialog.Get_Files(), "/d/a.txt");
    user.fileAnswer = "";
    EXPECT_EQ(dialog.Get_Files(), "");
}

TEST(ClsDialogGetFolder, IsTitledAndUsesNoSetting) {
    RecordingUser user;
    clsDialog dialog(user);
    user.folderAnswer = "/data/photos";
    EXPECT_EQ(dialog.Get_Folder(), "/data/photos");
    user.folderAnswer = "/";
    EXPECT_EQ(dialog.Get_Folder(), "/");
    user.folderAnswer = "";
    EXPECT_EQ(dialog.Get_Folder(), "");
    // One title per call, the same for all three, including the call answered with an empty
    // string.
    EXPECT_EQ(user.folderTitles, std::vector<std::string>(3, "ホルダーを指定"));
    // Unlike Get_Files, this dialog leaves no defaults behind in the settings.
    EXPECT_EQ(dialog.FilterStr(), "");
    EXPECT_EQ(dialog.TitleStr(), "");
}

}  // namespace
