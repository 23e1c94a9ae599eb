// test_extract_workers.cpp - many small files, decoded and written on worker
// threads, come out exactly as one thread would leave them: every byte and
// time, the report in archive order, the first of two members of one name
// keeping it, a folder meeting an earlier file of its name, failing members
// leaving nothing, a stop leaving no member after it on the disk, the
// results handed out one by one in the same order and with the same outcomes
// as the report would keep them, while the members still come, and
// descriptors taken meanwhile costing no member.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "extract_scratch.h"
#include "lzh/extract/extractor.h"
#include "lzh/read/archive_reader.h"
#include "test_read_support.h"

namespace {

namespace fs = std::filesystem;
using lzh::EntryOutcome;
using lzh::ErrorKind;
using lzh_test::bytesOf;
using lzh_test::MemberPlan;

MemberPlan workerFile(const std::string& dir, const std::string& name, const std::string& data) {
    MemberPlan m;
    m.dir = dir;
    m.name = name;
    m.data = bytesOf(data);
    m.stamp = 1300000000 + static_cast<uint32_t>(data.size());
    return m;
}

MemberPlan workerFolder(const std::string& dir) {
    MemberPlan m;
    m.method = "-lhd-";
    m.dir = dir;
    return m;
}

std::string numberedContent(int i) {
    return "file " + std::to_string(i) + std::string(i % 97, 'x');
}

using lzh_test::ExtractScratch;

// 600 files in 6 folders, and among them what tests the order.
std::vector<MemberPlan> manyWorkerFiles(std::vector<std::string>& expectedTree) {
    std::vector<MemberPlan> members;
    for (int d = 0; d < 6; ++d) {
        std::string dir = "d" + std::to_string(d);
        members.push_back(workerFolder(dir));
        expectedTree.push_back(dir);
        for (int i = 0; i < 100; ++i) {
            int n = d * 100 + i;
            members.push_back(workerFile(dir, "f" + std::to_string(i), numberedContent(n)));
            expectedTree.push_back(dir + "/f" + std::to_string(i));
        }
    }
    return members;
}

TEST(ExtractOnWorkers, ManySmallFilesComeOutAsOnOneThread) {
    ExtractScratch run;
    std::vector<std::string> tree;
    std::vector<MemberPlan> members = manyWorkerFiles(tree);
    // Inserted among the others, each with the outcome one thread gives it.
    MemberPlan badCrc = workerFile("d1", "bad", "damaged");
    badCrc.crc = 0xBEEF;
    MemberPlan cut = workerFile("d2", "cut", "ends early");
    cut.originalSize = 50;  // the stored data ends before the size the header gives
    members.insert(members.begin() + 150, badCrc);
    members.insert(members.begin() + 250, cut);
    members.insert(members.begin() + 300, workerFile("d2", "f7", "second of the name"));
    members.insert(members.begin() + 400, workerFile("d3", "empty", ""));
    members.push_back(workerFile("", "clash", "a file first"));
    members.push_back(workerFolder("clash"));
    members.push_back(workerFile("", "clash2", "a file first"));
    members.push_back(workerFile("clash2", "inner", "cannot go below a file"));
    tree.insert(tree.end(), {"clash", "clash2", "d3/empty"});

    auto report = run.extract(members);
    ASSERT_FALSE(report.fatal);
    ASSERT_EQ(report.entries.size(), members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const auto& e = report.entries[i];
        std::string want = members[i].dir;
        if (!members[i].name.empty()) want += (want.empty() ? "" : "/") + members[i].name;
        EXPECT_EQ(e.path, want) << i;
        EntryOutcome outcome = EntryOutcome::Extracted;
        if (i == 150 || i == 250 || i >= members.size() - 3) outcome = EntryOutcome::Failed;
        if (i == 300) outcome = EntryOutcome::KeptExisting;
        if (i == members.size() - 4 || i == members.size() - 2) outcome = EntryOutcome::Extracted;
        EXPECT_EQ(e.outcome, outcome) << i << " " << e.path;
    }
    EXPECT_EQ(report.entries[150].error->kind, ErrorKind::CrcMismatch);
    EXPECT_EQ(report.entries[250].error->kind, ErrorKind::Truncated);

    std::sort(tree.begin(), tree.end());
    EXPECT_EQ(lzh_test::listTree(run.dest), tree);
    for (int n = 0; n < 600; ++n) {
        fs::path p = run.dest / ("d" + std::to_string(n / 100)) / ("f" + std::to_string(n % 100));
        ASSERT_EQ(lzh_test::readFileBytes(p), bytesOf(numberedContent(n))) << p;
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, 1300000000 + static_cast<time_t>(numberedContent(n).size())) << p;
    }
    EXPECT_EQ(lzh_test::readFileBytes(run.dest / "clash"), bytesOf("a file first"));
    EXPECT_EQ(fs::file_size(run.dest / "d3/empty"), 0u);
}

// What onResult is given, in order, is what the report keeps without it,
// for every kind of outcome: files on the workers, a large one written here,
// a bad CRC, a second member of one name, links made only after every file
// (one refused, one kept out by a file), a name that leaves the destination.
TEST(ExtractOnWorkers, ResultsHandedOutOneByOneMatchTheKeptReport) {
    std::vector<std::string> tree;
    std::vector<MemberPlan> members = manyWorkerFiles(tree);
    MemberPlan badCrc = workerFile("d1", "bad", "damaged");
    badCrc.crc = 0xBEEF;
    MemberPlan large = workerFile("d2", "large", std::string((1 << 20) + 100, 'L'));
    auto link = [](const std::string& name, const std::string& target) {
        MemberPlan m = workerFile("", name + "|" + target, "");
        m.method = "-lhd-";
        m.ext = {{0x50, {0xFF, 0xA1}}};  // 0120777: a symbolic link
        return m;
    };
    members.insert(members.begin() + 120, badCrc);
    members.insert(members.begin() + 130, link("up", "../outside"));
    members.insert(members.begin() + 140, link("d0/near", "f1"));
    members.insert(members.begin() + 150, link("taken", "d0/f2"));
    members.insert(members.begin() + 250, large);
    members.insert(members.begin() + 300, workerFile("d2", "f7", "second of the name"));
    members.insert(members.begin() + 350, workerFile("d0/../../outside", "leaves", "no"));
    members.push_back(workerFile("", "taken", "a file takes the link's name"));

    ExtractScratch kept;
    const lzh::ExtractReport whole = kept.extract(members);
    ASSERT_FALSE(whole.fatal);
    ASSERT_EQ(whole.entries.size(), members.size());

    ExtractScratch streamed;
    std::vector<lzh::EntryResult> handed;
    size_t started = 0, handedWhenLastStarted = 0;
    lzh::ExtractOptions o;
    o.onMember = [&](const lzh::Member&) {
        handedWhenLastStarted = handed.size();
        ++started;
        return true;
    };
    o.onResult = [&](lzh::EntryResult&& e) { handed.push_back(std::move(e)); };
    const lzh::ExtractReport r = streamed.extract(members, o);
    ASSERT_FALSE(r.fatal);
    EXPECT_TRUE(r.entries.empty());
    ASSERT_EQ(handed.size(), whole.entries.size());
    for (size_t i = 0; i < handed.size(); ++i) {
        const lzh::EntryResult &a = handed[i], &b = whole.entries[i];
        EXPECT_EQ(a.path, b.path) << i;
        EXPECT_EQ(a.outcome, b.outcome) << i << " " << a.path;
        EXPECT_EQ(a.error.has_value(), b.error.has_value()) << i;
        if (a.error && b.error) {
            EXPECT_EQ(a.error->kind, b.error->kind) << i;
        }
        EXPECT_EQ(a.originalSize, b.originalSize) << i;
        EXPECT_EQ(a.sameNameAsAnother, b.sameNameAsAnother) << i;
    }
    EXPECT_EQ(whole.entries[120].outcome, EntryOutcome::Failed);
    EXPECT_EQ(whole.entries[130].outcome, EntryOutcome::Refused);
    EXPECT_EQ(whole.entries[140].outcome, EntryOutcome::Extracted);
    EXPECT_EQ(whole.entries[150].outcome, EntryOutcome::KeptExisting);
    EXPECT_EQ(whole.entries[300].outcome, EntryOutcome::KeptExisting);
    EXPECT_EQ(whole.entries[350].outcome, EntryOutcome::Refused);
    EXPECT_EQ(lzh_test::listTree(streamed.dest), lzh_test::listTree(kept.dest));
    // The first link holds back itself and what follows it until every file
    // is written; all before it is out by the last member's start.
    EXPECT_EQ(started, members.size());
    EXPECT_EQ(handedWhenLastStarted, 130u);
}

// Without links nothing waits long: by the last member's start nearly every
// result has been handed out, so memory does not grow with the archive.
TEST(ExtractOnWorkers, ResultsAreHandedOutWhileTheMembersStillCome) {
    for (bool testing : {false, true}) {
        SCOPED_TRACE(testing ? "testing" : "extracting");
        std::vector<std::string> tree;
        const std::vector<MemberPlan> members = manyWorkerFiles(tree);
        ExtractScratch run;
        size_t handed = 0, handedWhenLastStarted = 0;
        lzh::ExtractOptions o;
        o.onMember = [&](const lzh::Member&) {
            handedWhenLastStarted = handed;
            return true;
        };
        o.onResult = [&](lzh::EntryResult&&) { ++handed; };
        lzh::ExtractReport r;
        if (testing) {
            lzh_test::writeFile(run.root.path() / "a.lzh", lzh_test::buildArchive(members));
            auto reader = lzh::ArchiveReader::open(run.root.path() / "a.lzh");
            ASSERT_TRUE(reader);
            r = lzh::testArchive(*reader, o);
        } else {
            r = run.extract(members, o);
        }
        ASSERT_FALSE(r.fatal);
        EXPECT_EQ(handed, members.size());
        // The workers keep at most 128 files in hand (file_workers.cpp).
        EXPECT_GE(handedWhenLastStarted + 130, members.size()) << handedWhenLastStarted;
    }
}

// A stop leaves every member before it whole and nothing of it or after it.
TEST(ExtractOnWorkers, AStopLeavesOnlyTheMembersBeforeIt) {
    struct Case {
        const char* how;
        bool byProgress;
    };
    for (Case c : {Case{"at a member's start", false}, Case{"from progress", true}}) {
        SCOPED_TRACE(c.how);
        ExtractScratch run;
        std::vector<std::string> all;
        std::vector<MemberPlan> members = manyWorkerFiles(all);
        const size_t stopAt = 333;  // a file in d3
        lzh::ExtractOptions o;
        size_t started = 0;
        if (c.byProgress) {
            o.onMember = [&](const lzh::Member&) {
                ++started;
                return true;
            };
            o.progress = [&](uint64_t) { return started <= stopAt; };
        } else {
            o.onMember = [&](const lzh::Member&) { return started++ < stopAt; };
        }
        auto report = run.extract(members, o);
        ASSERT_TRUE(report.fatal);
        EXPECT_EQ(report.fatal->kind, ErrorKind::Cancelled);
        ASSERT_EQ(report.entries.size(), c.byProgress ? stopAt + 1 : stopAt);
        for (size_t i = 0; i < stopAt; ++i)
            EXPECT_EQ(report.entries[i].outcome, EntryOutcome::Extracted) << i;
        std::vector<std::string> before;
        for (const std::string& p : all)
            if (before.size() < stopAt) before.push_back(p);
        std::sort(before.begin(), before.end());
        EXPECT_EQ(lzh_test::listTree(run.dest), before);
    }
}

}  // namespace

// Descriptors another thread of the caller's takes during the run, after the
// run sized what it keeps open: what it holds for speed is let go and every
// member still comes out. In a child, whose descriptor limit is its own.
TEST(ExtractOnWorkers, DescriptorsTakenDuringTheRunCostNoMember) {
    ExtractScratch run;
    std::vector<MemberPlan> members;
    std::vector<std::string> tree;
    for (int i = 0; i < 400; ++i) {
        std::string dir = "t" + std::to_string(i % 9);
        for (int depth = 0; depth < i % 5; ++depth) dir += "/n" + std::to_string(depth);
        members.push_back(workerFile(dir, "f" + std::to_string(i), numberedContent(i)));
        for (size_t slash = dir.find('/'); slash != std::string::npos;
             slash = dir.find('/', slash + 1))
            tree.push_back(dir.substr(0, slash));
        tree.push_back(dir);
        tree.push_back(dir + "/f" + std::to_string(i));
    }
    std::sort(tree.begin(), tree.end());
    tree.erase(std::unique(tree.begin(), tree.end()), tree.end());

    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit rl{64, 64};
        if (::setrlimit(RLIMIT_NOFILE, &rl) != 0) ::_exit(2);
        std::vector<int> taken;
        size_t started = 0;
        lzh::ExtractOptions o;
        o.onMember = [&](const lzh::Member&) {
            if (++started == 150)  // every one left, well into the run
                for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                    taken.push_back(fd);
            return true;
        };
        auto report = run.extract(members, o);
        ::_exit(report.ok() && report.entries.size() == members.size() && !taken.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(lzh_test::listTree(run.dest), tree);
    for (int i = 0; i < 400; ++i) {
        std::string dir = "t" + std::to_string(i % 9);
        for (int depth = 0; depth < i % 5; ++depth) dir += "/n" + std::to_string(depth);
        EXPECT_EQ(lzh_test::readFileBytes(run.dest / dir / ("f" + std::to_string(i))),
                  bytesOf(numberedContent(i)))
            << dir << "/f" << i;
    }
}
