// test_extract_output_tree.cpp - the folder handles kept between members and
// the way a finished file gets its name: deep and sibling paths land where
// their names say, a folder swapped for a link between members carries
// nothing through the link, and a file appears only complete and never in
// place of another, whether it is written unnamed or under a temporary name;
// the umask that modes are cut by is the one the process has.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "extract_scratch.h"
#include "lzh/extract/extractor.h"
#include "lzh/extract/output_tree.h"
#include "lzh/os/process_umask.h"
#include "test_read_support.h"

namespace {

namespace fs = std::filesystem;
using lzh::EntryOutcome;
using lzh_test::bytesOf;
using lzh_test::MemberPlan;

MemberPlan treeFile(std::string name, std::string data, std::string dir = {}) {
    MemberPlan s;
    s.name = std::move(name);
    s.dir = std::move(dir);
    s.data = bytesOf(data);
    return s;
}

MemberPlan folder(std::string dir) {
    MemberPlan s = treeFile("", "", std::move(dir));
    s.method = "-lhd-";
    return s;
}

using lzh_test::ExtractScratch;

std::string nested(int depth, const std::string& prefix) {
    std::string p;
    for (int i = 0; i < depth; ++i) p += (i ? "/" : "") + prefix + std::to_string(i);
    return p;
}

TEST(KeptFolders, DeepAndSiblingPathsLandWhereTheirNamesSay) {
    // Leaving a folder and coming back, siblings that share a prefix of their
    // name, and paths deeper than the handles kept open.
    const std::string deep = nested(40, "d");
    const std::string deepSibling = nested(39, "d") + "/other";
    const std::string deepMid = nested(35, "d");
    std::vector<MemberPlan> plan = {
        treeFile("1.txt", "one", "a/b/c"),  treeFile("2.txt", "two", "a/b"),
        treeFile("3.txt", "three", "a/bc"), treeFile("4.txt", "four", "a/b/c"),
        treeFile("5.txt", "five", "x"),     treeFile("6.txt", "six", "a/b/c/d"),
        treeFile("7.txt", "seven", deep),   treeFile("8.txt", "eight", deepSibling),
        treeFile("9.txt", "nine", deepMid), treeFile("10.txt", "ten", deep),
        treeFile("11.txt", "eleven"),       treeFile("12.txt", "twelve", "a"),
    };
    ExtractScratch s;
    auto report = s.extract(plan);
    ASSERT_TRUE(report.ok());
    for (const MemberPlan& m : plan) {
        fs::path p = s.dest / m.dir / m.name;
        EXPECT_EQ(lzh_test::readFileBytes(p), m.data) << p;
    }
    EXPECT_EQ(lzh_test::listTree(s.dest / "a"),
              (std::vector<std::string>{"12.txt", "b", "b/2.txt", "b/c", "b/c/1.txt", "b/c/4.txt",
                                        "b/c/d", "b/c/d/6.txt", "bc", "bc/3.txt"}));
}

TEST(KeptFolders, ANameAlreadyTakenInAFolderMadeHereIsKept) {
    // A folder this extraction made is not searched before each file; the
    // final link still refuses a name taken by an earlier member.
    ExtractScratch s;
    auto report =
        s.extract({treeFile("dup.txt", "first", "new"), treeFile("dup.txt", "second", "new"),
                   folder("new/sub"), treeFile("sub", "a file named like a folder", "new")});
    ASSERT_EQ(report.entries.size(), 4u);
    EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Extracted);
    EXPECT_EQ(report.entries[1].outcome, EntryOutcome::KeptExisting);
    EXPECT_EQ(report.entries[2].outcome, EntryOutcome::Extracted);
    EXPECT_EQ(report.entries[3].outcome, EntryOutcome::KeptExisting);
    EXPECT_EQ(lzh_test::readFileBytes(s.dest / "new/dup.txt"), bytesOf("first"));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(s.dest / "new/sub")));
    EXPECT_EQ(lzh_test::listTree(s.dest),
              (std::vector<std::string>{"new", "new/dup.txt", "new/sub"}));
}

TEST(KeptFolders, AFolderSwappedForALinkBetweenMembersCarriesNothingThroughIt) {
    struct Case {
        const char* what;
        std::function<void(const ExtractScratch&)> swap;
        EntryOutcome second;
        const char* landsIn;  // where the second file is, relative to the scratch root
    };
    const Case cases[] = {
        {"removed, then a link in its place",
         [](const ExtractScratch& s) {
             fs::remove_all(s.dest / "a");
             fs::create_directory_symlink(s.outside, s.dest / "a");
         },
         EntryOutcome::Failed, nullptr},
        // The handle names the folder itself, which someone allowed to move
        // it has moved: the file follows it, never the link.
        {"moved away, then a link in its place",
         [](const ExtractScratch& s) {
             fs::rename(s.dest / "a", s.root.path() / "moved");
             fs::create_directory_symlink(s.outside, s.dest / "a");
         },
         EntryOutcome::Extracted, "moved/2.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExtractScratch s;
        lzh::ExtractOptions o;
        o.onMember = [&](const lzh::Member& m) {
            if (m.path == "a/2.txt") c.swap(s);
            return true;
        };
        // The first file is large enough to be written on this thread, so it
        // is whole and named before the second starts (a small one may still
        // be on a worker then, and fail with its folder).
        const std::string one(1536 * 1024, '1');
        auto report = s.extract({treeFile("1.txt", one, "a"), treeFile("2.txt", "two", "a")}, o);
        ASSERT_EQ(report.entries.size(), 2u);
        EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Extracted);
        EXPECT_EQ(report.entries[1].outcome, c.second);
        EXPECT_TRUE(fs::is_empty(s.outside));
        if (c.landsIn) {
            EXPECT_EQ(lzh_test::readFileBytes(s.root.path() / c.landsIn), bytesOf("two"));
        }
    }
}

TEST(OutputTree, AFileAppearsOnlyCompleteAndNeverReplacesAnother) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "temporary names");
        lzh_test::TempDir root;
        fs::create_directory(root.path() / "folder");
        lzh::OutputTree tree(
            lzh::UniqueFd(::open(root.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
            unnamed);
        auto dir = tree.openDir({}, false);
        ASSERT_TRUE(dir);
        const int fd = dir->fd;
        auto write = [&](const std::string& text) {
            auto f = tree.createFile(fd, 0666);
            EXPECT_TRUE(f);
            EXPECT_EQ(::write(f->fd.get(), text.data(), text.size()),
                      static_cast<ssize_t>(text.size()));
            return std::move(*f);
        };

        auto first = write("first");
        EXPECT_FALSE(fs::exists(root.path() / "a.txt"));
        ASSERT_TRUE(tree.commit(fd, first, "a.txt"));

        auto again = write("second");
        auto kept = tree.commit(fd, again, "a.txt");
        ASSERT_FALSE(kept);
        EXPECT_EQ(kept.error().kind, lzh::ErrorKind::Exists);
        auto onFolder = write("over a folder");
        EXPECT_FALSE(tree.commit(fd, onFolder, "folder"));
        auto dropped = write("dropped");
        lzh::OutputTree::discard(fd, dropped);

        EXPECT_EQ(lzh_test::readFileBytes(root.path() / "a.txt"), bytesOf("first"));
        // The bits asked for, whatever the umask: the caller has applied it where it applies.
        EXPECT_EQ(static_cast<unsigned>(fs::status(root.path() / "a.txt").permissions()), 0666u);
        EXPECT_EQ(lzh_test::listTree(root.path()), (std::vector<std::string>{"a.txt", "folder"}));
    }
}

// Read from /proc, where the kernel prints it after a tab with leading zeros.
TEST(OutputTree, TheUmaskIsTheOneTheProcessHas) {
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{027}, mode_t{0777}}) {
        mode_t before = ::umask(mask);
        uint32_t read = lzh::currentUmask();
        ::umask(before);
        EXPECT_EQ(read, mask) << std::oct << mask;
    }
}

}  // namespace
