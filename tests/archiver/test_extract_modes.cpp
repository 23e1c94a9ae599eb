// test_extract_modes.cpp - permission bits as tar restores them: root gets
// the stored bits exactly, any other user the stored bits less the umask;
// setuid, setgid and sticky bits never come from an archive, for anyone.
// `unlha e` runs as root (itself, or `unshare -r` when the tests do not run as
// root) and as a user (`setpriv` to nobody, or itself), each under umask 027.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/archiver/test_support.h"
#include "tests/lzh/test_read_support.h"

namespace archiver_test {
namespace {

using lzh_test::MemberPlan;

struct Stored {
    const char* name;
    uint16_t mode;  // ext 0x50, type bits included
};

const Stored kStored[] = {
    {"private.txt", 0100600}, {"group.txt", 0100640}, {"open.txt", 0100666},
    {"tool", 0100775},        {"setuid", 0104755},    {"setgid", 0102775},
    {"shared", 0041777},      {"locked", 0040550},    {"plain", 0040777},
};

MemberPlan plan(const Stored& s) {
    MemberPlan m;
    m.level = 2;
    m.os = 'U';
    m.ext = {{0x50, {static_cast<uint8_t>(s.mode & 0xFF), static_cast<uint8_t>(s.mode >> 8)}}};
    if ((s.mode & S_IFMT) == S_IFDIR) {
        m.method = "-lhd-";
        m.dir = s.name;
    } else {
        m.name = s.name;
        m.data = lzh_test::bytesOf(std::string("data of ") + s.name + "\n");
    }
    return m;
}

constexpr mode_t kUmask = 027;

// `unlha e` under umask 027, as root or as a user that is not.
ProcessResult extractAs(bool root, const fs::path& archive, const fs::path& dest) {
    std::vector<std::string> argv;
    const bool weAreRoot = ::geteuid() == 0;
    if (root && !weAreRoot) argv = {"/usr/bin/unshare", "-r"};
    if (!root && weAreRoot)
        argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.insert(argv.end(), {"/bin/sh", "-c", "umask 027 && exec \"$0\" \"$@\"",
                             TOLVEK_UNLHA_TOOL_PATH, "e", archive.string(), dest.string() + "/"});
    return runProcess(argv);
}

TEST(ExtractModes, RootKeepsTheStoredBitsAUserLosesTheUmasksNeitherGetsSpecialBits) {
    for (bool root : {true, false}) {
        SCOPED_TRACE(root ? "as root" : "as a user");
        if (::geteuid() != 0 && root &&
            runProcess({"/usr/bin/unshare", "-r", "/bin/true"}).status != 0)
            GTEST_SKIP() << "no user namespace to be root in";
        TempDir d;
        std::vector<MemberPlan> plans;
        for (const Stored& s : kStored) plans.push_back(plan(s));
        const auto bytes = lzh_test::buildArchive(plans);
        const fs::path archive = d.path() / "modes.lzh";
        writeFile(archive, std::string(bytes.begin(), bytes.end()));
        const fs::path dest = d.path() / "dest";
        fs::create_directory(dest);
        // Where the user can read the archive and write the destination.
        fs::permissions(d.path(), fs::perms::all);
        fs::permissions(dest, fs::perms::all);
        fs::permissions(archive,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        const ProcessResult e = extractAs(root, archive, dest);
        ASSERT_EQ(e.status, UNLHA_OK) << e.out << e.err;
        for (const Stored& s : kStored) {
            struct stat st {};
            ASSERT_EQ(::lstat((dest / s.name).c_str(), &st), 0) << s.name;
            const mode_t stored = s.mode & 0777;
            EXPECT_EQ(st.st_mode & 07777, root ? stored : stored & ~kUmask)
                << s.name << std::oct << " stored 0" << s.mode << ", got 0" << st.st_mode;
        }
        // Made readable again for the TempDir to go.
        fs::permissions(dest / "locked", fs::perms::owner_all);
    }
}

}  // namespace
}  // namespace archiver_test
