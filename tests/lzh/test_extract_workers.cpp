// test_extract_workers.cpp - many small files, decoded and written on worker
// threads, come out exactly as one thread would leave them: every byte and
// time, the report in archive order, the first of two members of one name
// keeping it, a folder meeting an earlier file of its name, failing members
// leaving nothing, and a stop leaving no member after it on the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
