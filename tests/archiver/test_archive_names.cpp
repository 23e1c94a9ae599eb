// test_archive_names.cpp - names as other tools stored them, through `l` and
// `e`, each archive written header by header here, so the bytes are exactly
// what such a tool writes.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/archiver/test_support.h"
#include "tests/lzh/test_read_support.h"

namespace archiver_test {
namespace {

using lzh_test::MemberPlan;

struct StoredNameCase {
    int level;
    uint8_t os;
    std::string bytes;  // the path as stored: "/" between folders (0xFF at levels 1-2)
    std::string shown;  // as `l` lists it and `e` names the file, UTF-8
};

MemberPlan memberFor(const StoredNameCase& n) {
    MemberPlan m;
    m.level = n.level;
    m.os = n.os;
    m.data = lzh_test::bytesOf("data of " + n.shown + "\n");
    if (n.level == 0) {
        m.name = n.bytes;  // the whole path, "\" between folders
        return m;
    }
    const size_t slash = n.bytes.rfind('/');
    m.name = slash == std::string::npos ? n.bytes : n.bytes.substr(slash + 1);
    if (slash != std::string::npos) m.dir = n.bytes.substr(0, slash);
    return m;
}

// The names `l` lists, one per member line: what follows the method column.
std::vector<std::string> listedNames(const std::string& report) {
    std::vector<std::string> names;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        const size_t m = line.find("  -l");
        if (line.rfind("  ", 0) != 0 || m == std::string::npos) continue;
        names.push_back(line.substr(m + 9));
    }
    return names;
}

// As tar takes them: a leading "../" goes, and the report says so once; ".."
// after a named component is still refused.
TEST(ArchiveNames, LeadingParentsAreDroppedAndSaidOnce) {
    TempDir d;
    const auto bytes = lzh_test::buildArchive({memberFor({0, 0, "..\\x.txt", "x.txt"}),
                                               memberFor({2, 'U', "../../y/z.txt", "y/z.txt"}),
                                               memberFor({2, 'U', "a/../b.txt", ""})});
    writeFile(d.path() / "up.lzh", std::string(bytes.begin(), bytes.end()));
    const ProcessResult l = tool({"l", (d.path() / "up.lzh").string()});
    EXPECT_EQ(listedNames(l.out), (std::vector<std::string>{"x.txt", "y/z.txt", "a/../b.txt"}));
    const ProcessResult e = tool({"e", "up.lzh", "out/"}, d.path());
    EXPECT_EQ(e.status, UNLHA_ERR_REFUSED) << e.err;
    const std::string said = "名前の先頭の「../」を取り除き、展開先の中に展開したものがあります。";
    const size_t at = e.err.find(said);
    EXPECT_NE(at, std::string::npos) << e.err;
    EXPECT_EQ(e.err.find(said, at + 1), std::string::npos) << "said once";
    EXPECT_EQ(snapshot(d.path() / "out"), (Tree{{"x.txt", fileEntry("data of x.txt\n")},
                                                {"y", "dir"},
                                                {"y/z.txt", fileEntry("data of y/z.txt\n")}}));
}

}  // namespace
}  // namespace archiver_test
