// test_archive_names.cpp - names as other tools stored them, through `l` and
// `e`: EUC-JP (from Unix, and in headers without a system), CP932, UTF-8 in
// level-0 and level-1 headers, the CAP form of file servers, ASCII beside
// them, a CP932 name that EUC-JP also reads, an EUC-JP name that only its
// neighbour shows for one, and --name-encoding= where the guess is wrong.
// Each archive is written header by header here, so the bytes are exactly
// what such a tool writes.
#include <gtest/gtest.h>

#include <sstream>

#include "lzh/format/utf8_sequence.h"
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

struct NamesCase {
    const char* what;
    std::vector<StoredNameCase> members;
    std::vector<std::string> switches = {};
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

// UTF-8 of the characters used below.
const std::string kNihongo = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";               // 日本語
const std::string kShiryou = "\xE8\xB3\x87\xE6\x96\x99";                           // 資料
const std::string kShashin = "\xE5\x86\x99\xE7\x9C\x9F";                           // 写真
const std::string kHyouji = "\xE8\xA1\xA8\xE7\xA4\xBA";                            // 表示
const std::string kHalfData = "\xEF\xBE\x83\xEF\xBE\x9E\xEF\xBD\xB0\xEF\xBE\x80";  // ﾃﾞｰﾀ
// 写真 in EUC-JP read as CP932: ｼﾌｿｿ
const std::string kHalfShifuso = "\xEF\xBD\xBC\xEF\xBE\x8C\xEF\xBD\xBF\xEF\xBD\xBF";

// EUC-JP, CP932 and CAP bytes of the same.
const std::string kEucNihongo = "\xC6\xFC\xCB\xDC\xB8\xEC";
const std::string kEucShiryou = "\xBB\xF1\xCE\xC1";
const std::string kEucShashin = "\xBC\xCC\xBF\xBF";
const std::string kCpNihongo = "\x93\xFA\x96\x7B\x8C\xEA";
const std::string kCpHyouji = "\x95\x5C\x8E\xA6";
const std::string kCpHalfData = "\xC3\xDE\xB0\xC0";

const NamesCase kNameCases[] = {
    {"EUC-JP from LHa for UNIX (OS id U)",
     {{2, 'U', "test-tmp-" + kEucNihongo + ".file", "test-tmp-" + kNihongo + ".file"}}},
    {"EUC-JP in a level-0 header, which names no system",
     {{0, 0, kEucNihongo + "\\" + kEucShiryou + ".txt", kNihongo + "/" + kShiryou + ".txt"}}},
    {"EUC-JP under MS-DOS's id: CP932 cannot read it",
     {{1, 'M', kEucShiryou + "/" + kEucNihongo + ".doc", kShiryou + "/" + kNihongo + ".doc"}}},
    {"CP932 at every level, one with a 0x5C second byte in a level-0 path",
     {{0, 0, kCpHyouji + "\\a.txt", kHyouji + "/a.txt"},
      {1, 'M', kCpNihongo + ".txt", kNihongo + ".txt"},
      {2, 'w', kCpHyouji + "/" + kCpNihongo + ".bin", kHyouji + "/" + kNihongo + ".bin"}}},
    {"UTF-8 in level-0 and level-1 headers",
     {{0, 0, kNihongo + "\\u.txt", kNihongo + "/u.txt"},
      {1, 'M', kHyouji + ".txt", kHyouji + ".txt"}}},
    {"the CAP form (LHa for UNIX's test archive name)",
     {{2, 'U', "test-tmp-:93:fa:96{:8c:ea.file", "test-tmp-" + kNihongo + ".file"},
      {2, 'U', "ratio:3a1.txt", "ratio:3a1.txt"}}},
    {"ASCII beside EUC-JP",
     {{2, 'U', "README", "README"},
      {2, 'U', "src/main.c", "src/main.c"},
      {2, 'U', "doc/" + kEucNihongo + ".txt", "doc/" + kNihongo + ".txt"}}},
    {"half-width katakana in CP932, which EUC-JP reads as two kanji",
     {{2, 'U', kCpHalfData + ".txt", kHalfData + ".txt"}}},
    {"EUC-JP that CP932 also reads, shown for what it is by its neighbour",
     {{2, 'U', kEucShashin + ".jpg", kShashin + ".jpg"},
      {2, 'U', kEucNihongo + ".txt", kNihongo + ".txt"}}},
    {"alone, the same reads as CP932 (LHa for UNIX writes Shift_JIS under U)",
     {{2, 'U', kEucShashin + ".jpg", kHalfShifuso + ".jpg"}}},
    {"the switch says what the guess cannot",
     {{2, 'U', kEucShashin + ".jpg", kShashin + ".jpg"}},
     {"--name-encoding=euc-jp"}},
    {"the switch names CP932 for an archive the guess takes for EUC-JP",
     {{2, 'U', kEucShashin + ".jpg", kHalfShifuso + ".jpg"},
      {2, 'U', kEucNihongo + ".txt", kEucNihongo + ".txt"}},
     {"--name-encoding=cp932"}},
};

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

// What the report shows of a name: each byte that starts no UTF-8 sequence as "?".
std::string maskedName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const size_t start = i;
        if (lzh::readUtf8Sequence(name, i)) {
            out += name.substr(start, i - start);
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

TEST(ArchiveNames, EachEncodingThroughListAndExtract) {
    for (const NamesCase& c : kNameCases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        std::vector<MemberPlan> plans;
        for (const StoredNameCase& n : c.members) plans.push_back(memberFor(n));
        const fs::path archive = d.path() / "names.lzh";
        const auto bytes = lzh_test::buildArchive(plans);
        writeFile(archive, std::string(bytes.begin(), bytes.end()));

        std::vector<std::string> list = {"l"};
        list.insert(list.end(), c.switches.begin(), c.switches.end());
        list.push_back(archive.string());
        const ProcessResult l = tool(list);
        ASSERT_EQ(l.status, UNLHA_OK) << l.out << l.err;
        std::vector<std::string> shown;
        for (const StoredNameCase& n : c.members) shown.push_back(maskedName(n.shown));
        EXPECT_EQ(listedNames(l.out), shown) << l.out;

        std::vector<std::string> extract = {"e"};
        extract.insert(extract.end(), c.switches.begin(), c.switches.end());
        extract.insert(extract.end(), {archive.string(), (d.path() / "out").string() + "/"});
        const ProcessResult e = tool(extract);
        ASSERT_EQ(e.status, UNLHA_OK) << e.out << e.err;
        Tree expected;
        for (const StoredNameCase& n : c.members) {
            expected[n.shown] = fileEntry("data of " + n.shown + "\n");
            for (size_t at = n.shown.find('/'); at != std::string::npos;
                 at = n.shown.find('/', at + 1))
                expected[n.shown.substr(0, at)] = "dir";
        }
        EXPECT_EQ(snapshot(d.path() / "out"), expected);
    }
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

TEST(ArchiveNames, TheSwitchTakesOnlyTheEncodingsItNames) {
    TempDir d;
    const auto bytes = lzh_test::buildArchive({memberFor({2, 'U', "a.txt", "a.txt"})});
    writeFile(d.path() / "a.lzh", std::string(bytes.begin(), bytes.end()));
    for (const char* ok : {"auto", "cp932", "sjis", "euc-jp", "euc", "utf-8", "utf8"}) {
        const ProcessResult r =
            tool({"l", std::string("--name-encoding=") + ok, (d.path() / "a.lzh").string()});
        EXPECT_EQ(r.status, UNLHA_OK) << ok << r.err;
    }
    for (const char* bad : {"latin1", "", "CP932", "cap"}) {
        const ProcessResult r =
            tool({"l", std::string("--name-encoding=") + bad, (d.path() / "a.lzh").string()});
        EXPECT_EQ(r.status, UNLHA_ERR_COMMAND) << bad;
        EXPECT_NE(r.err.find("名前の文字コード"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace archiver_test
