// test_extract_interop.cpp - real archives from many LHA tools: `unlha e`
// gives the same tree as Debian's `lhasa x` (names, bytes, link targets,
// modification times where stored), except where lhasa is wrong; kDifferences
// names each such archive, why, and what we give instead, and the test checks
// that we give exactly that.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

#include "tests/archiver/test_support.h"
#include "tests/support/interop_corpus.h"

namespace archiver_test {
namespace {

const fs::path kInterop = TOLVEK_INTEROP_DIR;
constexpr uint64_t kFourGiB = uint64_t{1} << 32;

struct Node {
    char type;            // 'f', 'd', 'l'
    std::string content;  // a file's bytes, a link's target
    uint64_t size;
    time_t mtime;
};

std::map<std::string, Node> tree(const fs::path& root) {
    std::map<std::string, Node> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        Node n{'f', {}, static_cast<uint64_t>(st.st_size), st.st_mtime};
        if (S_ISLNK(st.st_mode)) {
            n.type = 'l';
            n.content = fs::read_symlink(it->path()).string();
        } else if (S_ISDIR(st.st_mode)) {
            n.type = 'd';
        } else if (n.size < kFourGiB) {
            n.content = readFile(it->path());
        }
        out[fs::relative(it->path(), root).string()] = n;
    }
    return out;
}

// Where lhasa (Debian 12's 0.3.1) is wrong, by archive.
struct Difference {
    const char* archive;
    const char* why;
    std::set<std::string> oursOnly;   // paths we extract that lhasa does not
    std::set<std::string> lhasaOnly;  // paths lhasa extracts that we do not
    int code;                         // our result
};

const Difference kDifferences[] = {
    {"lha_unix114i/h0_subdir.lzh",
     "level-0 folder entries with empty names: lhasa extracts nothing; we skip the nameless "
     "entries without a word and extract the file",
     {"hello.txt"},
     {},
     UNLHA_OK},
    {"lha_osk_201/h0_subdir.lzh", "as lha_unix114i/h0_subdir.lzh", {"hello.txt"}, {}, UNLHA_OK},
    {"lha_unix114i/h1_symlink3.lzh",
     "a link to an absolute path leads outside: lhasa makes it, we refuse it",
     {},
     {"subdir", "subdir/symlink"},
     UNLHA_ERR_REFUSED},
    {"lha_unix114i/h2_symlink3.lzh",
     "a link to an absolute path leads outside: lhasa makes it, we refuse it",
     {},
     {"subdir", "subdir/symlink"},
     UNLHA_ERR_REFUSED},
    {"lha_amiga_122/lh0_dirs_bug.lzh",
     "lhasa stops at the first folder stored as an empty-named -lh0- entry; we read it as the "
     "folder it is and extract the rest",
     {"MainDir/02_EmptyDir", "MainDir/03_Dir", "MainDir/03_Dir/File01.txt", "MainDir/04_File.txt"},
     {},
     UNLHA_OK},
    {"lh2_222/easubdir.lzh",
     "LH/2 keeps a folder's extended attributes as data of a level-0 entry marked as a folder; "
     "lhasa writes it as a file and then fails on the files inside, we make the folder",
     {"subdir", "subdir/subdir2", "subdir/subdir2/hello.txt", "Apply-Ea.Cmd"},
     {"subdir"},
     UNLHA_OK},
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
    TOLVEK_NEEDS_INTEROP(fs::is_directory(kInterop), kInterop);
    if (!fs::exists("/usr/bin/lhasa")) GTEST_SKIP() << "lhasa is not installed";
    // Level-0/1 times are local: both tools see the same zone.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const time_t started = std::time(nullptr);
    for (const fs::path& archive : interopArchives()) {
        const std::string rel = fs::relative(archive, kInterop).string();
        SCOPED_TRACE(rel);
        TempDir theirs, ours;
        const ProcessResult lhasa = lhasaExtract(archive, theirs.path());
        const ProcessResult unlha =
            runProcess({TOLVEK_UNLHA_TOOL_PATH, "e", archive.string(), ours.str() + "/"});

        const Difference* diff = differenceFor(rel);
        EXPECT_EQ(unlha.status, diff ? diff->code : UNLHA_OK) << unlha.out << unlha.err;
        if (lhasa.status != 0 && !diff)
            ADD_FAILURE() << "lhasa failed on an archive with no noted difference";

        auto a = tree(theirs.path());
        auto b = tree(ours.path());
        for (const auto& [path, node] : b) {
            if (diff && diff->oursOnly.count(path)) continue;
            auto it = a.find(path);
            if (it == a.end()) {
                ADD_FAILURE() << "only we extracted " << path;
                continue;
            }
            const Node& t = it->second;
            EXPECT_EQ(node.type, t.type) << path;
            if (node.size >= kFourGiB) {
                // lhasa keeps only the low 32 bits of the size.
                EXPECT_EQ(t.size, node.size % kFourGiB) << path;
            } else {
                EXPECT_TRUE(node.content == t.content) << path << ": contents differ";
            }
            // lhasa leaves link times at "now"; folders made implicitly, and files whose
            // header holds no time, are "now" on both sides.
            const bool stored = (node.type == 'f' || node.type == 'd') &&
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
    }
}

}  // namespace
}  // namespace archiver_test
