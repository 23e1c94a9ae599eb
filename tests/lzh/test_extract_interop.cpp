// test_extract_interop.cpp - real archives from many LHA tools, read in place:
// each extracts to the same tree as Debian's lhasa (names, bytes, link
// targets, modification times where stored), and the hostile ones of
// regression/ write nothing outside the destination.
//
// Where we differ from lhasa on purpose, kDifferences says so and why; the
// test then asserts our own result for those paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "lzh/extractor.h"
#include "test_read_support.h"

namespace {

namespace fs = std::filesystem;
using lzh::EntryOutcome;

const fs::path kInterop = TOLVEK_INTEROP_DIR;

bool haveLhasa() { return std::system("command -v lhasa >/dev/null 2>&1") == 0; }

void pinTimeZone() {
    ::setenv("TZ", "UTC", 1);  // level-0/1 times are local; lhasa sees the same zone
    ::tzset();
}

struct Node {
    char type;  // 'f', 'd', 'l'
    std::string content;
    time_t mtime;
};

std::map<std::string, Node> snapshot(const fs::path& root) {
    std::map<std::string, Node> out;
    for (const auto& rel : lzh_test::listTree(root)) {
        fs::path p = root / rel;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) continue;
        Node n{'f', {}, st.st_mtime};
        if (S_ISLNK(st.st_mode)) {
            n.type = 'l';
            n.content = fs::read_symlink(p).string();
        } else if (S_ISDIR(st.st_mode)) {
            n.type = 'd';
        } else {
            auto b = lzh_test::readFileBytes(p);
            n.content.assign(b.begin(), b.end());
        }
        out[rel] = n;
    }
    return out;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
bool hasLowercase(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c >= 'a' && c <= 'z'; });
}

// Deliberate differences from lhasa (Debian 12's lhasa 0.3.1), by archive.
struct Difference {
    const char* archive;
    const char* why;
    std::set<std::string> oursOnly;   // paths we extract that lhasa does not
    std::set<std::string> lhasaOnly;  // paths lhasa extracts that we do not
    std::set<std::string> refused;    // entries we refuse
};

const Difference kDifferences[] = {
    {"lha_unix114i/h0_subdir.lzh",
     "level-0 folder entries with empty names: lhasa gives up on the whole archive; we refuse the "
     "two "
     "nameless entries and extract the file",
     {"hello.txt"},
     {},
     {""}},
    {"lha_osk_201/h0_subdir.lzh", "as lha_unix114i/h0_subdir.lzh", {"hello.txt"}, {}, {""}},
    {"lha_unix114i/h1_symlink3.lzh",
     "a link to an absolute path leads outside: refused",
     {},
     {"subdir", "subdir/symlink"},
     {"subdir/symlink"}},
    {"lha_unix114i/h2_symlink3.lzh",
     "a link to an absolute path leads outside: refused",
     {},
     {"subdir", "subdir/symlink"},
     {"subdir/symlink"}},
    {"lha_amiga_122/lh0_dirs_bug.lzh",
     "lhasa stops at the first folder stored as an empty-named -lh0- entry; we read it as the "
     "folder it is",
     {"MainDir/02_EmptyDir", "MainDir/03_Dir", "MainDir/03_Dir/File01.txt", "MainDir/04_File.txt"},
     {},
     {}},
    {"lh2_222/easubdir.lzh",
     "LH/2 keeps a folder's extended attributes as data of a level-0 entry marked as a folder; "
     "lhasa writes "
     "it as a file and then fails on the files inside, we make the folder",
     {"subdir", "subdir/subdir2", "subdir/subdir2/hello.txt", "Apply-Ea.Cmd"},
     {"subdir"},
     {}},
};

const Difference* differenceFor(const std::string& rel) {
    for (const auto& d : kDifferences)
        if (rel == d.archive) return &d;
    return nullptr;
}

std::vector<fs::path> interopArchives() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(kInterop)) {
        if (!e.is_regular_file() || e.path().filename() == "README") continue;
        if (fs::relative(e.path(), kInterop).begin()->string() == "regression") continue;
        out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ExtractInterop, EveryArchiveExtractsAsLhasaDoes) {
    if (!fs::is_directory(kInterop)) GTEST_SKIP() << "no interop archives at " << kInterop;
    if (!haveLhasa()) GTEST_SKIP() << "lhasa is not installed";
    pinTimeZone();
    const time_t started = std::time(nullptr);
    int compared = 0;
    for (const fs::path& archive : interopArchives()) {
        const std::string rel = fs::relative(archive, kInterop).string();
        SCOPED_TRACE(rel);
        lzh_test::TempDir theirs, ours;
        std::string cmd = "cd '" + theirs.path().string() + "' && lhasa x '" + archive.string() +
                          "' >/dev/null 2>&1";
        int lhasaStatus = std::system(cmd.c_str());

        auto reader = lzh::ArchiveReader::open(archive);
        ASSERT_TRUE(reader) << reader.error().detail;
        auto report = lzh::extractArchive(*reader, ours.path());
        EXPECT_FALSE(report.fatal) << report.fatal->detail;

        const Difference* diff = differenceFor(rel);
        for (const auto& e : report.entries) {
            if (diff && diff->refused.count(e.path)) {
                EXPECT_EQ(e.outcome, EntryOutcome::Refused) << e.path;
                continue;
            }
            EXPECT_EQ(e.outcome, EntryOutcome::Extracted)
                << e.path << ": " << (e.error ? e.error->detail : std::string());
        }
        if (lhasaStatus != 0 && !diff)
            ADD_FAILURE() << "lhasa failed on an archive with no noted difference";

        auto a = snapshot(theirs.path());
        auto b = snapshot(ours.path());
        for (const auto& [path, node] : b) {
            if (diff && diff->oursOnly.count(path)) continue;
            // lhasa lowercases all-capital names from DOS-era tools; we keep names as stored.
            std::string key = a.count(path) || hasLowercase(path) ? path : lower(path);
            auto it = a.find(key);
            if (it == a.end()) {
                ADD_FAILURE() << "only we extracted " << path;
                continue;
            }
            const Node& t = it->second;
            EXPECT_EQ(node.type, t.type) << path;
            EXPECT_TRUE(node.content == t.content) << path << ": contents differ";
            // lhasa leaves link times at "now"; folders it made implicitly, and files whose
            // header holds no time, are "now" on both sides.
            bool stored = (node.type == 'f' || node.type == 'd') &&
                          (node.mtime < started - 3600 || t.mtime < started - 3600);
            if (stored) {
                EXPECT_EQ(node.mtime, t.mtime) << path;
            }
            a.erase(it);
        }
        for (const auto& [path, node] : a) {
            if (diff && diff->lhasaOnly.count(path)) continue;
            ADD_FAILURE() << "only lhasa extracted " << path;
        }
        if (diff) {
            for (const auto& p : diff->oursOnly)
                EXPECT_TRUE(fs::exists(fs::symlink_status(ours.path() / p))) << p;
        }
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

// regression/: hostile archives. Each extracts into dest inside a scratch root;
// the root must end up holding nothing but what is named here.
TEST(ExtractInterop, RegressionArchivesStayInside) {
    if (!fs::is_directory(kInterop / "regression")) GTEST_SKIP() << "no regression archives";
    struct Case {
        const char* archive;
        std::vector<std::string> tree;  // below dest, sorted
        std::map<std::string, EntryOutcome> outcomes;
    };
    const Case cases[] = {
        {"abspath.lzh", {}, {{"/tmp/absolute_path.txt", EntryOutcome::Refused}}},
        {"dotdot.lzh",
         {},
         {{"../evil1.txt", EntryOutcome::Refused}, {"foo/../../evil2.txt", EntryOutcome::Refused}}},
        {"symlink1.lzh", {"foo.txt"}, {}},
        {"symlink2.lzh", {"etc", "etc/passwd"}, {}},
        {"symlink3.lzh", {"etc", "etc/passwd"}, {}},
        {"truncated.lzh", {}, {}},
        {"unixsep.lzh",
         {"SUBDIR", "SUBDIR/SUBDIR2", "SUBDIR/SUBDIR2/HELLO.TXT"},
         {{"SUBDIR/SUBDIR2/HELLO.TXT", EntryOutcome::Extracted}}},
        {"dir.lzh", {"dir"}, {{"dir", EntryOutcome::Extracted}}},
        {"multiple.lzh", {"file1.txt", "file2-1.txt", "file2-2.txt", "file3.txt", "file4.txt"}, {}},
        {"badterm.lzh", {}, {}},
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
            EXPECT_EQ(e.error->member, "GPL-2");
        }
        if (archive == "badterm.lzh") {
            // The name is data: masking control characters is the report's job.
            ASSERT_EQ(report.entries.size(), 1u);
            EXPECT_NE(report.entries[0].path.find("\x1b]2;malicious\x07"), std::string::npos);
            EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Refused);  // it is also absolute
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
