// posix_file_system.cpp - lookup by lstat/stat and readdir, mkdir, unlink.
//
// ENOENT and ENOTDIR mean "nothing there", and so does ENAMETOOLONG: a text too
// long to be a path names no entry. The operations look up whole file-list
// strings to learn that they are not one file, and a long list must not fail
// as if the disk could not be read. Every other error is a Failure, because the
// operations must tell "absent" from "could not look".
#include "platform/posix_file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/failure.h"

namespace platform {
namespace {

enum class Kind { PlainFile, Directory, Other };

bool isAbsent(int err) { return err == ENOENT || err == ENOTDIR || err == ENAMETOOLONG; }

[[noreturn]] void fail(const char* call, const std::string& path, int err) {
    throw Failure(err, std::string(call) + "(" + path + "): " + std::strerror(err));
}

// The kind of the entry at path, links followed; nullopt when nothing is there.
// A dangling link is Other: it exists, but is neither file nor folder.
std::optional<Kind> kindAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (isAbsent(errno)) return std::nullopt;
        fail("lstat", path, errno);
    }
    if (S_ISLNK(st.st_mode)) {
        if (::stat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return Kind::Other;
            fail("stat", path, errno);
        }
    }
    if (S_ISREG(st.st_mode)) return Kind::PlainFile;
    if (S_ISDIR(st.st_mode)) return Kind::Directory;
    return Kind::Other;
}

bool admits(LookupMask mask, const std::string& name, Kind kind) {
    if (name == "." || name == "..") return false;
    bool hidden = name.front() == '.';
    switch (mask) {
        case LookupMask::PlainFiles:
            return !hidden && kind == Kind::PlainFile;
        case LookupMask::FilesAndDirectories:
            return !hidden && (kind == Kind::PlainFile || kind == Kind::Directory);
        case LookupMask::AllEntries:
            return true;
    }
    return false;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// The first admitted entry of folder (given with its closing "/"), in byte order.
std::string firstAdmittedEntry(const std::string& folder, LookupMask mask) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        if (isAbsent(errno)) return {};
        fail("opendir", folder, errno);
    }
    std::string best;
    bool found = false;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(dir.get());
        if (!e) {
            if (errno != 0) fail("readdir", folder, errno);
            break;
        }
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (found && name.compare(best) >= 0)
            continue;  // std::string compares bytes as unsigned char
        std::optional<Kind> kind = kindAt(folder + name);
        if (kind && admits(mask, name, *kind)) {
            best = std::move(name);
            found = true;
        }
    }
    return best;
}

}  // namespace

std::string PosixFileSystem::lookup(const std::string& path, LookupMask mask) {
    if (path.empty() || path.front() != '/') return {};
    if (path.back() == '/') return firstAdmittedEntry(path, mask);
    std::string name = path.substr(path.rfind('/') + 1);
    std::optional<Kind> kind = kindAt(path);
    if (!kind || !admits(mask, name, *kind)) return {};
    return name;
}

void PosixFileSystem::createFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0) fail("mkdir", path, errno);
}

void PosixFileSystem::deleteFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) fail("unlink", path, errno);
}

}  // namespace platform
