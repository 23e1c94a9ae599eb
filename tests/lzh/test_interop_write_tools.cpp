// test_interop_write_tools.cpp - our archives against the reference LHA tools,
// and theirs against our reader.
//
// A probe tree (spaces, Japanese names, names whose CP932 form holds 0x5C,
// nested and empty folders, an empty file, an all-caps name, a stored and a
// compressed file) is archived with -lh5-, -lh6- and -lh7- and must pass
// `lhasa t`, `7z t` and `bsdtar -tf` and extract byte-identical with each;
// with -lh1- only lhasa and jlha count, since 7z and bsdtar do not read it.
// The tools differ only in how they spell names, and each expectation says so:
// bsdtar reads our UTF-16 headers and restores the UTF-8 names; lhasa and 7z
// write the CP932 bytes as they are, and 7z also splits a name at a 0x5C trail
// byte (ソ is 83 5C); jlha (with `y`) reads the CP932 names. lhasa and bsdtar
// turn our symlink entries into links. Archives made by jlha (also with `y`, CP932 names) must
// extract identically with ours. The 5 GiB sparse round trip through our
// engine, bsdtar and jlha runs only with TOLVEK_HUGE_TESTS=1.
// A missing tool skips its test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "lzh/extract/extractor.h"
#include "lzh/format/name_codec.h"
#include "lzh/os/fd_sink.h"
#include "lzh/os/unique_fd.h"
#include "lzh/read/archive_reader.h"
#include "lzh/write/archive_writer.h"
#include "test_read_support.h"
#include "text/error_detail.h"

namespace {

namespace fs = std::filesystem;
using lzh_test::TempDir;
using Tree = std::map<std::string, std::vector<uint8_t>>;  // path -> content; dirs end in "/"

bool haveTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command with output kept in `log`; returns the exit status.
int run(const std::string& cmd, const fs::path& log) {
    const int rc = std::system((cmd + " >" + quote(log.string()) + " 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string logOf(const fs::path& log) {
    auto b = lzh_test::readFileBytes(log);
    return std::string(b.begin(), b.end());
}

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> probeTextBytes(size_t n) {
    std::string s;
    for (int i = 0; s.size() < n; ++i) s += "行 " + std::to_string(i % 113) + " of probe text\n";
    s.resize(n);
    return bytes(s);
}

Tree probeTree(bool withJapanese, bool withLatin) {
    std::mt19937 rng(11);
    std::vector<uint8_t> noise(30000);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    Tree t = {
        {"name with spaces.txt", bytes("spaces\n")},
        {"README.TXT", bytes("all caps\n")},
        {"empty.txt", {}},
        {"emptydir/", {}},
        {"a/", {}},
        {"a/b/", {}},
        {"a/b/c/", {}},
        {"a/b/c/deep.txt", probeTextBytes(5000)},
        {"big text.txt", probeTextBytes(300000)},
        {"noise.bin", noise},
    };
    if (withJapanese) {
        t["日本語ファイル名.txt"] = bytes("日本語\n");
        t["ディレクトリ/"] = {};
        t["ディレクトリ/中身.txt"] = probeTextBytes(2000);
        t["ソース/"] = {};
        t["ソース/表.txt"] = bytes("0x5C trail bytes\n");
    }
    if (withLatin) t["café.txt"] = bytes("only UTF-16 keeps this name\n");
    return t;
}

void materialize(const Tree& t, const fs::path& root) {
    for (const auto& [path, content] : t) {
        if (path.back() == '/')
            fs::create_directories(root / path);
        else {
            fs::create_directories((root / path).parent_path());
            lzh_test::writeFile(root / path, content);
        }
    }
}

// Everything below root as a Tree (directories end in "/").
Tree readTree(const fs::path& root) {
    Tree t;
    for (const auto& rel : lzh_test::listTree(root)) {
        if (fs::is_directory(root / rel))
            t[rel + "/"] = {};
        else
            t[rel] = lzh_test::readFileBytes(root / rel);
    }
    return t;
}

// The tree as a tool that writes names' CP932 bytes unchanged would create it;
// splitAt5C: the tool also takes a 0x5C byte for a separator (7z).
Tree asCp932(const Tree& t, bool splitAt5C) {
    Tree out;
    for (const auto& [path, content] : t) {
        std::string p = lzh::encodeCp932Name(path).bytes;
        if (splitAt5C) std::replace(p.begin(), p.end(), '\\', '/');
        out[p] = content;
        // Splitting creates directories the tree did not have.
        for (size_t s = p.find('/'); s != std::string::npos && s + 1 < p.size();
             s = p.find('/', s + 1))
            out.emplace(p.substr(0, s + 1), std::vector<uint8_t>{});
    }
    return out;
}

// Archives `root` (folders first, then their contents in name order).
void writeArchive(const fs::path& root, const Tree& t, const fs::path& archive, lzh::Method method,
                  int level) {
    lzh::WriterOptions opt;
    opt.encode.method = method;
    opt.header.level = level;
    lzh::UniqueFd fd(::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(fd);
    lzh::FdSink sink(fd.get());
    lzh::ArchiveWriter w(sink, opt.header);
    for (const auto& [path, content] : t) {
        lzh::SourceEntry e;
        e.path = path.back() == '/' ? path.substr(0, path.size() - 1) : path;
        e.type = path.back() == '/' ? lzh::EntryType::Directory : lzh::EntryType::File;
        e.source = root / e.path;
        e.mtime = 1624000000;
        e.unixMode = e.type == lzh::EntryType::Directory ? 040755 : 0100644;
        auto pm = lzh::prepareMember(e, opt);
        ASSERT_TRUE(pm.hasValue()) << path << ": " << text::errorDetail(pm.error());
        ASSERT_TRUE(w.write(*pm).isOk()) << path;
    }
    ASSERT_TRUE(w.finish().isOk());
    ASSERT_TRUE(sink.flush().isOk());
}

struct WriteCase {
    lzh::Method method;
    int level;
    std::string name;
};

// The method of the member named `path`, as our reader sees it.
std::string methodOf(const fs::path& archive, const std::string& path) {
    auto r = lzh::ArchiveReader::open(archive);
    if (!r) return "unreadable";
    for (;;) {
        auto m = r->next();
        if (!m || !*m) return "absent";
        if ((*m)->path == path) return (*m)->method;
    }
}

class InteropWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(InteropWrite, ReferenceToolsTestAndExtractIdentically) {
    const auto& c = GetParam();
    // Level 0 has no room for UTF-16 names, so bsdtar would stop at the
    // first CP932 one: that level gets the ASCII part of the tree.
    const Tree tree = probeTree(c.level > 0, c.level > 0);
    TempDir dir;
    const fs::path src = dir.path() / "src", archive = dir.path() / "probe.lzh",
                   log = dir.path() / "log";
    materialize(tree, src);
    writeArchive(src, tree, archive, c.method, c.level);
    const std::string a = quote(archive.string());
    // Else the tools might only be reading stored members.
    EXPECT_EQ(methodOf(archive, "big text.txt"), lzh::methodId(c.method));
    const bool readByAll = c.method != lzh::Method::Lh1;

    if (haveTool("lhasa")) {
        EXPECT_EQ(run("lhasa t " + a, log), 0) << logOf(log);
        const fs::path x = dir.path() / "lhasa";
        fs::create_directory(x);
        EXPECT_EQ(run("cd " + quote(x.string()) + " && lhasa xq " + a, log), 0) << logOf(log);
        EXPECT_EQ(readTree(x), asCp932(tree, false));
    }
    if (haveTool("7z") && readByAll) {
        EXPECT_EQ(run("7z t " + a, log), 0) << logOf(log);
        const fs::path x = dir.path() / "7z";
        EXPECT_EQ(run("7z x -y -o" + quote(x.string()) + " " + a, log), 0) << logOf(log);
        EXPECT_EQ(readTree(x), asCp932(tree, true));
    }
    if (haveTool("bsdtar") && readByAll) {
        EXPECT_EQ(run("LC_ALL=C.UTF-8 bsdtar -tf " + a, log), 0) << logOf(log);
        const fs::path x = dir.path() / "bsdtar";
        fs::create_directory(x);
        EXPECT_EQ(run("LC_ALL=C.UTF-8 bsdtar -xf " + a + " -C " + quote(x.string()), log), 0)
            << logOf(log);
        EXPECT_EQ(readTree(x), tree);
    }
    if (haveTool("jlha") && c.level > 0) {
        // `y`: jlha reads the CP932 names; it knows no UTF-16 header, so the
        // name CP932 lacks comes back as the legacy "caf_.txt".
        const fs::path x = dir.path() / "jlha";
        fs::create_directory(x);
        EXPECT_EQ(run("cd " + quote(x.string()) + " && jlha xyq " + a, log), 0) << logOf(log);
        Tree legacy = tree;
        legacy["caf_.txt"] = legacy["café.txt"];
        legacy.erase("café.txt");
        EXPECT_EQ(readTree(x), legacy);
    }
    if (!haveTool("lhasa") && !haveTool("7z") && !haveTool("bsdtar") && !haveTool("jlha"))
        GTEST_SKIP() << "none of lhasa, 7z, bsdtar, jlha is installed";
}

INSTANTIATE_TEST_SUITE_P(Methods, InteropWrite,
                         ::testing::Values(WriteCase{lzh::Method::Lh1, 2, "lh1_level2"},
                                           WriteCase{lzh::Method::Lh1, 0, "lh1_level0"},
                                           WriteCase{lzh::Method::Lh5, 2, "lh5_level2"},
                                           WriteCase{lzh::Method::Lh6, 2, "lh6_level2"},
                                           WriteCase{lzh::Method::Lh7, 2, "lh7_level2"},
                                           WriteCase{lzh::Method::Lh7, 1, "lh7_level1"},
                                           WriteCase{lzh::Method::Lh5, 0, "lh5_level0"}),
                         [](const auto& p) { return p.param.name; });

TEST(InteropWrite, AllCapsNamesKeepTheirCaseInLhasa) {
    // Why the OS ID is 'U': under 'M' or 0 lhasa would write "readme.txt".
    if (!haveTool("lhasa")) GTEST_SKIP() << "lhasa is not installed";
    TempDir dir;
    const Tree tree = {{"README.TXT", bytes("caps\n")}};
    materialize(tree, dir.path() / "src");
    writeArchive(dir.path() / "src", tree, dir.path() / "a.lzh", lzh::Method::Lh5, 2);
    fs::create_directory(dir.path() / "x");
    ASSERT_EQ(run("cd " + quote((dir.path() / "x").string()) + " && lhasa xq ../a.lzh",
                  dir.path() / "log"),
              0);
    EXPECT_TRUE(fs::exists(dir.path() / "x" / "README.TXT"));
}

TEST(InteropWrite, SymlinksComeBackAsLinksInLhasaAndBsdtar) {
    TempDir dir;
    const fs::path archive = dir.path() / "links.lzh", log = dir.path() / "log";
    {
        lzh::SourceEntry e;
        e.path = "sub/link.txt";
        e.type = lzh::EntryType::Symlink;
        e.linkTarget = "../target.txt";
        e.unixMode = 0120777;
        lzh::SourceEntry d;
        d.path = "sub";
        d.type = lzh::EntryType::Directory;
        d.unixMode = 040755;
        lzh::MemorySink sink;
        lzh::ArchiveWriter w(sink, {});
        for (const auto& entry : {d, e}) {
            auto pm = lzh::prepareMember(entry, {});
            ASSERT_TRUE(pm.hasValue()) << text::errorDetail(pm.error());
            EXPECT_EQ(pm->member.method, "-lhd-");
            ASSERT_TRUE(w.write(*pm).isOk());
        }
        ASSERT_TRUE(w.finish().isOk());
        lzh_test::writeFile(archive, sink.bytes);
    }
    const std::string a = quote(archive.string());
    std::vector<std::pair<std::string, std::string>> tools;
    if (haveTool("lhasa")) tools.emplace_back("lhasa", "lhasa xq " + a);
    if (haveTool("bsdtar")) tools.emplace_back("bsdtar", "bsdtar -xf " + a);
    if (tools.empty()) GTEST_SKIP() << "neither lhasa nor bsdtar is installed";
    for (const auto& [name, cmd] : tools) {
        const fs::path x = dir.path() / name;
        fs::create_directory(x);
        ASSERT_EQ(run("cd " + quote(x.string()) + " && " + cmd, log), 0) << name << logOf(log);
        ASSERT_TRUE(fs::is_symlink(x / "sub" / "link.txt")) << name;
        EXPECT_EQ(fs::read_symlink(x / "sub" / "link.txt"), "../target.txt") << name;
    }
}

struct JlhaCase {
    std::string options;  // after "c2"
    bool japanese;
    std::string name;
};

class InteropJlha : public ::testing::TestWithParam<JlhaCase> {};

TEST_P(InteropJlha, ItsArchivesExtractIdenticallyWithOurs) {
    if (!haveTool("jlha")) GTEST_SKIP() << "jlha is not installed";
    const auto& c = GetParam();
    // Without `y` jlha writes every non-ASCII character as "?", so that case
    // gets the ASCII tree; jlha cannot store "é" in CP932 at all.
    const Tree tree = probeTree(c.japanese, false);
    TempDir dir;
    const fs::path src = dir.path() / "src", archive = dir.path() / "jlha.lzh";
    materialize(tree, src);
    std::string names;
    for (const auto& e : fs::directory_iterator(src))
        names += " " + quote(e.path().filename().string());
    const fs::path log = dir.path() / "log";
    ASSERT_EQ(run("cd " + quote(src.string()) + " && jlha c2" + c.options + "q " +
                      quote(archive.string()) + names,
                  log),
              0)
        << logOf(log);
    ASSERT_TRUE(fs::exists(archive)) << logOf(log);

    auto reader = lzh::ArchiveReader::open(archive);
    ASSERT_TRUE(reader.hasValue()) << text::errorDetail(reader.error());
    const fs::path x = dir.path() / "ours";
    fs::create_directory(x);
    const lzh::ExtractReport rep = lzh::extractArchive(*reader, x);
    ASSERT_FALSE(rep.fatal) << text::errorDetail(*rep.fatal);
    for (const auto& e : rep.entries) {
        EXPECT_EQ(e.outcome, lzh::EntryOutcome::Extracted)
            << e.path << ": " << (e.error ? text::errorDetail(*e.error) : "");
    }
    // jlha's headers name no system (OS id 0), under which an all-capital name
    // is lowered, as lhasa does too.
    Tree expected = tree;
    expected.erase("README.TXT");
    expected["readme.txt"] = tree.at("README.TXT");
    EXPECT_EQ(readTree(x), expected);
}

INSTANTIATE_TEST_SUITE_P(Options, InteropJlha,
                         ::testing::Values(JlhaCase{"o5", false, "lh5"},
                                           JlhaCase{"o7", false, "lh7"},
                                           JlhaCase{"o5y", true, "lh5_cp932_names"},
                                           JlhaCase{"o6y", true, "lh6_cp932_names"}),
                         [](const auto& p) { return p.param.name; });

// 5 GiB of zeros with "TAIL" at the end, as a sparse file: cheap to make, but
// every tool still reads or writes all of it.
TEST(InteropHuge, FiveGiBSparseFileRoundTrips) {
    if (!std::getenv("TOLVEK_HUGE_TESTS")) GTEST_SKIP() << "set TOLVEK_HUGE_TESTS=1 to run";
    constexpr uint64_t kSize = 5ull << 30;
    TempDir dir;
    const fs::path big = dir.path() / "sparse.bin", archive = dir.path() / "sparse.lzh",
                   log = dir.path() / "log";
    {
        lzh::UniqueFd fd(::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        ASSERT_EQ(::ftruncate(fd.get(), kSize - 4), 0);
        ASSERT_EQ(::pwrite(fd.get(), "TAIL", 4, kSize - 4), 4);
    }
    const Tree one = {{"sparse.bin", {}}};
    writeArchive(dir.path(), one, archive, lzh::Method::Lh5, 2);

    auto reader = lzh::ArchiveReader::open(archive);
    ASSERT_TRUE(reader.hasValue());
    const lzh::ExtractReport rep = lzh::testArchive(*reader);
    ASSERT_FALSE(rep.fatal);
    ASSERT_EQ(rep.entries.size(), 1u);
    EXPECT_EQ(rep.entries[0].outcome, lzh::EntryOutcome::Extracted);
    EXPECT_EQ(rep.entries[0].originalSize, kSize);
    EXPECT_EQ(rep.entries[0].method, "-lh5-");

    const std::string a = quote(archive.string()), b = quote(big.string());
    if (haveTool("bsdtar")) {
        EXPECT_EQ(run("bsdtar -xOf " + a + " | cmp - " + b, log), 0) << logOf(log);
    }
    if (haveTool("jlha")) {
        const fs::path x = dir.path() / "jlha";
        fs::create_directory(x);
        EXPECT_EQ(
            run("cd " + quote(x.string()) + " && jlha xq " + a + " && cmp sparse.bin " + b, log), 0)
            << logOf(log);
        fs::remove_all(x);
        // And jlha's own 5 GiB archive through our extractor.
        const fs::path theirs = dir.path() / "theirs.lzh";
        ASSERT_EQ(
            run("cd " + quote(dir.path().string()) + " && jlha c2q theirs.lzh sparse.bin", log), 0);
        auto r2 = lzh::ArchiveReader::open(theirs);
        ASSERT_TRUE(r2.hasValue());
        fs::create_directory(x);
        const lzh::ExtractReport rep2 = lzh::extractArchive(*r2, x);
        ASSERT_FALSE(rep2.fatal);
        ASSERT_EQ(rep2.entries.size(), 1u);
        EXPECT_EQ(rep2.entries[0].outcome, lzh::EntryOutcome::Extracted);
        EXPECT_EQ(run("cmp " + quote((x / "sparse.bin").string()) + " " + b, log), 0) << logOf(log);
    }
}

}  // namespace
