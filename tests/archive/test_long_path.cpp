// test_long_path.cpp - Long_Path on real folders: stored names come back, the
// leading "/" is never looked up, a missing component empties the result, and a
// lookup that fails outright reaches the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/long_path.h"
#include "platform/failure.h"
#include "platform/posix_file_system.h"

namespace {

namespace fs = std::filesystem;
using archive::Long_Path;

// Counts the lookups, so that "one per component, none for the root" shows.
class CountingFileSystem final : public platform::FileSystem {
  public:
    // Long_Path must ask with AllEntries: under the other masks a hidden name such as ".hidden
    // dir" comes back empty and would look missing.
    std::string lookup(const std::string& path, platform::LookupMask mask) override {
        // Recorded before the real lookup runs, so a path whose lookup throws is still in the
        // list.
        looked.push_back(path);
        EXPECT_EQ(mask, platform::LookupMask::AllEntries);
        return real.lookup(path, mask);
    }
    // Neither writing method reaches the real file system; a call only marks the running test as
    // failed.
    void createFolder(const std::string&) override { ADD_FAILURE() << "Long_Path writes nothing"; }
    void deleteFile(const std::string&) override { ADD_FAILURE() << "Long_Path writes nothing"; }

    platform::PosixFileSystem real;
    // Paths in call order. They add up over several Long_Path calls in one test and start empty in
    // the next, because each test gets its own fixture object.
    std::vector<std::string> looked;
};

// Gives each test a private folder tree and a counting file system over the real one, so both the
// returned text and the lookups behind it can be checked.
class LongPath : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and root can be
        // set only after the call.
        std::string pattern = (fs::temp_directory_path() / "tolvek-longpath-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "Data" / ".hidden dir");
        std::ofstream(root / "Data" / "a.txt") << "a";
        std::ofstream(root / "Data" / ".hidden dir" / "My File.txt") << "b";
        // A link to itself can never be resolved, which gives a lookup that fails instead of
        // finding nothing.
        fs::create_symlink(root / "loop", root / "loop");
    }
    void TearDown() override { fs::remove_all(root); }

    // Plain joining, so rel must begin with "/". The path operator would not do here: an absolute
    // right-hand side replaces root.
    std::string at(const std::string& rel) const { return root.string() + rel; }

    fs::path root;
    CountingFileSystem system;
};

TEST_F(LongPath, ExistingPathsComeBackAsStored) {
    EXPECT_EQ(Long_Path(system, at("/Data/a.txt")), at("/Data/a.txt"));
    EXPECT_EQ(Long_Path(system, at("/Data/.hidden dir/My File.txt")),
              at("/Data/.hidden dir/My File.txt"));
    EXPECT_EQ(Long_Path(system, at("/Data")), at("/Data"));
}

TEST_F(LongPath, OneLookupPerComponentAndNoneForTheRoot) {
    Long_Path(system, at("/Data/a.txt"));
    std::vector<std::string> expected;
    std::string prefix;
    // relative_path() drops the leading "/", so a file at /tmp/t/Data/a.txt expects "/tmp",
    // "/tmp/t", "/tmp/t/Data" and "/tmp/t/Data/a.txt", with no entry for "/".
    for (const auto& part : fs::path(at("/Data/a.txt")).relative_path()) {
        prefix += '/';
        prefix += part.string();
        expected.push_back(prefix);
    }
    EXPECT_EQ(system.looked, expected);
}

TEST_F(LongPath, TheRootAloneIsTheEmptyDrive) {
    EXPECT_EQ(Long_Path(system, ""), "");
    EXPECT_TRUE(system.looked.empty());
    EXPECT_EQ(Long_Path(system, "/tmp"), "/tmp");
    // Exactly one entry also depends on the empty path above having recorded none.
    EXPECT_EQ(system.looked, std::vector<std::string>{"/tmp"});
}

// The missing component is the last one, then one in the middle, then the first of a path without
// a leading "/". The middle case needs a temporary folder that tells "data" from "Data".
TEST_F(LongPath, AnyMissingComponentGivesTheEmptyText) {
    EXPECT_EQ(Long_Path(system, at("/Data/missing.txt")), "");
    EXPECT_EQ(Long_Path(system, at("/data/a.txt")), "");  // letter case counts
    EXPECT_EQ(Long_Path(system, "relative/a.txt"), "");
}

// The failure must not become the empty text, since callers read that as a missing component.
TEST_F(LongPath, AFailingLookupPassesToTheCaller) {
    EXPECT_THROW(Long_Path(system, at("/loop/a.txt")), platform::Failure);
}

}  // namespace
