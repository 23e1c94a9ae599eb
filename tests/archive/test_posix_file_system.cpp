// test_posix_file_system.cpp - the directory lookup's masks, hidden names, the
// first entry of a folder, the "fails outright" outcome, and mkdir/unlink, on a
// real temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/failure.h"
#include "platform/posix_file_system.h"

namespace {

namespace fs = std::filesystem;
using platform::LookupMask;

// Checks PosixFileSystem against a fresh temporary tree holding one entry of each kind that the
// masks treat differently. SetUp builds the tree, the table test asks for every path under all
// three masks, and the other tests cover relative paths, the root, failing lookups, folder
// creation and deletion. A lookup has three outcomes to keep apart: a name, the empty text for
// nothing admitted, and a thrown Failure. A path ending in "/" asks for the first admitted entry
// inside that folder, any other path for the entry itself.
class PosixLookup : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvek-lookup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        file("plain.txt");
        fs::create_directory(root / "folder");
        file(".hidden");
        fs::create_directory(root / ".hiddendir");
        // A fifo is neither a plain file nor a folder, so only AllEntries may admit it.
        ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
        fs::create_symlink(root / "plain.txt", root / "link-to-file");
        fs::create_symlink(root / "folder", root / "link-to-folder");
        // The two links above count as the kind of their target. This one has no target, so only
        // AllEntries shows it, and it must not fail as the loop does.
        fs::create_symlink(root / "nothing", root / "dangling");
        fs::create_symlink(root / "loop", root / "loop");
        fs::create_directory(root / "only-hidden");
        file("only-hidden/.x");
        fs::create_directory(root / "mixed");
        // b.txt is made before a.txt, so getting "a.txt" back does not merely repeat the order of
        // creation.
        file("mixed/b.txt");
        file("mixed/a.txt");
        fs::create_directory(root / "mixed/A-folder");
        file("mixed/.first");
        fs::create_directory(root / "empty");
    }
    void TearDown() override { fs::remove_all(root); }

    // Writes the file's own relative path as its content. The parent folder must exist already,
    // because opening a stream creates no folders.
    void file(const std::string& rel) { std::ofstream(root / rel) << rel; }
    std::string at(const std::string& rel) const { return (root / rel).string(); }

    fs::path root;
    platform::PosixFileSystem system;
};

// One path and the name expected under each mask; the empty text means that the mask admits
// nothing there.
struct LookupCase {
    const char* path;  // under the temporary folder
    const char* plain;
    const char* filesAndDirs;
    const char* all;
};

// In "mixed/" the byte order is .first, A-folder, a.txt, b.txt. AllEntries takes .first,
// FilesAndDirectories passes over the hidden name to A-folder, and PlainFiles passes over the
// folder too and takes a.txt.
const LookupCase kCases[] = {
    {"plain.txt", "plain.txt", "plain.txt", "plain.txt"},
    {"folder", "", "folder", "folder"},
    {".hidden", "", "", ".hidden"},
    {".hiddendir", "", "", ".hiddendir"},
    {"fifo", "", "", "fifo"},
    {"link-to-file", "link-to-file", "link-to-file", "link-to-file"},
    {"link-to-folder", "", "link-to-folder", "link-to-folder"},
    {"dangling", "", "", "dangling"},
    {"missing", "", "", ""},
    {"plain.txt/below", "", "", ""},  // ENOTDIR is "nothing there"
    // A name longer than any file system allows names nothing: a long
    // file-list string is looked up whole to learn that it is not one file.
    {"mixed a.txt b.txt c.txt d.txt e.txt f.txt g.txt h.txt i.txt j.txt k.txt l.txt m.txt n.txt "
     "o.txt p.txt "
     "q.txt r.txt s.txt t.txt u.txt v.txt w.txt x.txt y.txt z.txt aa.txt ab.txt ac.txt ad.txt "
     "ae.txt af.txt "
     "ag.txt ah.txt ai.txt aj.txt ak.txt al.txt am.txt an.txt ao.txt ap.txt aq.txt ar.txt as.txt",
     "", "", ""},
    {"mixed/", "a.txt", "A-folder", ".first"},
    {"only-hidden/", "", "", ".x"},
    {"empty/", "", "", ""},
    {"folder/.", "", "", ""},
    {"folder/..", "", "", ""},
};

TEST_F(PosixLookup, MasksAdmitTheirKinds) {
    for (const LookupCase& c : kCases) {
        SCOPED_TRACE(c.path);
        // at() keeps a trailing "/" from the table, and that slash is what turns a lookup of the
        // folder into a lookup inside it.
        EXPECT_EQ(system.lookup(at(c.path), LookupMask::PlainFiles), c.plain);
        EXPECT_EQ(system.lookup(at(c.path), LookupMask::FilesAndDirectories), c.filesAndDirs);
        EXPECT_EQ(system.lookup(at(c.path), LookupMask::AllEntries), c.all);
    }
}

TEST_F(PosixLookup, APathThatIsNotAbsoluteNamesNothing) {
    // Makes "plain.txt" reachable as a relative path, so an empty answer shows that the form of
    // the path was turned down, not that the file was absent.
    fs::current_path(root);
    EXPECT_EQ(system.lookup("plain.txt", LookupMask::AllEntries), "");
    EXPECT_EQ(system.lookup("", LookupMask::AllEntries), "");
    EXPECT_EQ(system.lookup("./plain.txt", LookupMask::AllEntries), "");
}

TEST_F(PosixLookup, TheRootIsLookedIntoNotUp) {
    // The first entry of the root differs between machines, so only its presence is checked.
    EXPECT_NE(system.lookup("/", LookupMask::FilesAndDirectories), "");
    EXPECT_EQ(system.lookup("//tmp", LookupMask::FilesAndDirectories), "tmp");
}

TEST_F(PosixLookup, OtherErrorsFailOutright) {
    EXPECT_THROW(system.lookup(at("loop"), LookupMask::AllEntries), platform::Failure);  // ELOOP
    EXPECT_THROW(system.lookup(at("loop/"), LookupMask::AllEntries), platform::Failure);
    // EXPECT_THROW cannot look into the exception, so the error number is checked in a catch
    // block; FAIL covers the case where nothing is thrown.
    try {
        system.lookup(at("loop"), LookupMask::PlainFiles);
        FAIL() << "no failure";
    } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.number(), ELOOP);
    }
}

TEST_F(PosixLookup, CreateFolderMakesOneLevel) {
    system.createFolder(at("new"));
    EXPECT_TRUE(fs::is_directory(root / "new"));
    // The parent "absent" does not exist and must not be created on the way.
    EXPECT_THROW(system.createFolder(at("absent/new")), platform::Failure);
    // A folder that is already there counts as a failure, not as success.
    EXPECT_THROW(system.createFolder(at("new")), platform::Failure);
}

TEST_F(PosixLookup, DeleteFileTakesThePathLiterally) {
    // A file really named "*.txt" stands beside plain.txt. If the name were expanded as a pattern,
    // plain.txt would go as well, and the second deletion would still find something to match.
    file("*.txt");
    system.deleteFile(at("*.txt"));
    EXPECT_FALSE(fs::exists(root / "*.txt"));
    EXPECT_TRUE(fs::exists(root / "plain.txt"));
    EXPECT_THROW(system.deleteFile(at("*.txt")), platform::Failure);
    // Folders are not deleted by this call, not even an empty one.
    EXPECT_THROW(system.deleteFile(at("folder")), platform::Failure);
}

}  // namespace
