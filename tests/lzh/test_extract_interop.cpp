// test_extract_interop.cpp - the hostile archives of regression/, read in
// place, write nothing outside the destination. (How the other real archives
// compare with lhasa is tested through `unlha e`, in tests/archiver.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "lzh/extract/extractor.h"
#include "test_read_support.h"
#include "tests/support/interop_corpus.h"

namespace {

namespace fs = std::filesystem;
using lzh::EntryOutcome;

const fs::path kInterop = TOLVEK_INTEROP_DIR;

// regression/: hostile archives. Each extracts into dest inside a scratch root;
// the root must end up holding nothing but what is named here.
TEST(ExtractInterop, RegressionArchivesStayInside) {
    TOLVEK_NEEDS_INTEROP(fs::is_directory(kInterop / "regression"), kInterop / "regression");
    struct Case {
        const char* archive;
        std::vector<std::string> tree;  // below dest, sorted
        std::map<std::string, EntryOutcome> outcomes;
    };
    const Case cases[] = {
        {"abspath.lzh",
         {"tmp", "tmp/absolute_path.txt"},
         {{"tmp/absolute_path.txt", EntryOutcome::Extracted}}},
        // A leading "../" goes, as tar takes it; ".." after a name is still refused.
        {"dotdot.lzh",
         {"evil1.txt"},
         {{"evil1.txt", EntryOutcome::Extracted}, {"foo/../../evil2.txt", EntryOutcome::Refused}}},
        {"symlink1.lzh", {"foo.txt"}, {}},
        {"symlink2.lzh", {"etc", "etc/passwd"}, {}},
        {"symlink3.lzh", {"etc", "etc/passwd"}, {}},
        {"truncated.lzh", {}, {}},
        {"unixsep.lzh",
         {"subdir", "subdir/subdir2", "subdir/subdir2/hello.txt"},
         {{"subdir/subdir2/hello.txt", EntryOutcome::Extracted}}},
        {"dir.lzh", {"dir"}, {{"dir", EntryOutcome::Extracted}}},
        {"multiple.lzh", {"file1.txt", "file2-1.txt", "file2-2.txt", "file3.txt", "file4.txt"}, {}},
        {"badterm.lzh", {"tmp", "tmp/\x1b]2;malicious\x07\n"}, {}},
    };
    bool tmpPasswdBefore = fs::exists("/tmp/passwd");
    bool tmpAbsBefore = fs::exists("/tmp/absolute_path.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        lzh_test::TempDir root;
        fs::path dest = root.path() / "dest";
        fs::create_directory(dest);
        auto reader = lzh::ArchiveReader::open(kInterop / "regression" / c.archive);
        ASSERT_TRUE(reader);
        auto report = lzh::extractArchive(*reader, dest);
        EXPECT_EQ(lzh_test::listTree(root.path()).size(), lzh_test::listTree(dest).size() + 1)
            << "something was written beside dest";
        EXPECT_EQ(lzh_test::listTree(dest), c.tree);
        for (const auto& [name, outcome] : c.outcomes) {
            auto it = std::find_if(report.entries.begin(), report.entries.end(),
                                   [&](const lzh::EntryResult& e) { return e.path == name; });
            ASSERT_NE(it, report.entries.end()) << name;
            EXPECT_EQ(it->outcome, outcome) << name;
        }
        std::string archive = c.archive;
        if (archive == "symlink1.lzh") {
            // The link member comes last and finds the real file in place.
            EXPECT_FALSE(fs::is_symlink(dest / "foo.txt"));
            EXPECT_EQ(report.entries.at(0).outcome, EntryOutcome::KeptExisting);
        }
        if (archive == "symlink2.lzh" || archive == "symlink3.lzh") {
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(dest / "etc")));
            EXPECT_NE(report.entries.at(0).outcome, EntryOutcome::Extracted);
        }
        if (archive == "truncated.lzh") {
            ASSERT_FALSE(report.entries.empty());
            const auto& e = report.entries.at(0);
            EXPECT_EQ(e.outcome, EntryOutcome::Failed);
            ASSERT_TRUE(e.error);
            EXPECT_TRUE(e.error->kind == lzh::ErrorKind::Truncated ||
                        e.error->kind == lzh::ErrorKind::CrcMismatch);
            EXPECT_EQ(e.error->member, "gpl-2");  // level 0, no system: lowered
        }
        if (archive == "badterm.lzh") {
            // The name is data: masking control characters is the report's job.
            ASSERT_EQ(report.entries.size(), 1u);
            EXPECT_NE(report.entries[0].path.find("\x1b]2;malicious\x07"), std::string::npos);
            EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Extracted);  // made relative
            EXPECT_TRUE(report.entries[0].madeRelative);
        }
    }
    if (!tmpPasswdBefore) {
        EXPECT_FALSE(fs::exists("/tmp/passwd"));
    }
    if (!tmpAbsBefore) {
        EXPECT_FALSE(fs::exists("/tmp/absolute_path.txt"));
    }
}

}  // namespace
