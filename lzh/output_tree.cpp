// output_tree.cpp - openat walks, temporary files and no-replace renames.
#include "lzh/output_tree.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>

#include "lzh/temp_file.h"

namespace lzh {
namespace {

// Puts extracted files in place below one open root folder, working on folder descriptors instead
// of full paths. openDir() walks to the target folder, createTemp() makes a locked temporary file
// there, and once the caller has filled it, commit() or replace() gives it its final name. Both
// remove the temporary file when the rename fails, so the caller has nothing to undo.
constexpr int kTempAttempts = 100;
constexpr std::string_view kTempPrefix = ".tolvek-";  // then 8 hex digits
constexpr std::string_view kTempSuffix = ".tmp";

bool isExtractionTemp(std::string_view name) {
    // A match is 8 + 8 + 4 = 20 characters, as in ".tolvek-0000beef.tmp"; the middle eight are not
    // checked to be hex digits.
    return name.size() == kTempPrefix.size() + 8 + kTempSuffix.size() &&
           name.substr(0, kTempPrefix.size()) == kTempPrefix &&
           name.substr(name.size() - kTempSuffix.size()) == kTempSuffix;
}

Error refusedLink(const std::string& component) {
    return Error{ErrorKind::RefusedPath,
                 "path passes through the symbolic link \"" + component + "\"",
                 0,
                 {}};
}

}  // namespace

Expected<UniqueFd> OutputTree::openDir(std::span<const std::string> components, bool create) const {
    // The walk closes each folder as it moves on, so it starts from a duplicate and root_ stays
    // open. With no components the duplicate itself is returned.
    UniqueFd cur(::fcntl(root_.get(), F_DUPFD_CLOEXEC, 0));
    if (!cur) return ioError(errno, "dup destination");
    for (const std::string& c : components) {
        int fd = ::openat(cur.get(), c.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            // EEXIST means someone else made the name since the first open. The second open below
            // still decides, and refuses a link just the same.
            if (::mkdirat(cur.get(), c.c_str(), 0777) != 0 && errno != EEXIST)
                return ioError(errno, "mkdir " + c);
            fd = ::openat(cur.get(), c.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) {
            int err = errno;
            struct stat st {};
            // A plain file in the way also gives ENOTDIR, so only the lstat-like call tells a link
            // from it. That call may change errno, hence the copy in err.
            if ((err == ELOOP || err == ENOTDIR) &&
                ::fstatat(cur.get(), c.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
                return refusedLink(c);
            return ioError(err, "open folder " + c);
        }
        cur.reset(fd);
    }
    return cur;
}

Expected<OutputTree::TempFile> OutputTree::createTemp(int dir, uint32_t mode) const {
    struct stat st {};
    // Keyed by device and inode, so a folder is swept once however it is reached; insert() reports
    // true only the first time.
    if (::fstat(dir, &st) == 0 && swept_.insert({st.st_dev, st.st_ino}).second)
        sweepStaleTemps(dir, isExtractionTemp);
    std::random_device rd;
    for (int i = 0; i < kTempAttempts; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%08x%s", kTempPrefix.data(),
                      static_cast<unsigned>(rd()), kTempSuffix.data());
        // Listed before the file is created, so the file never exists unlisted.
        TempRegistration registration(dir, name);
        auto fd = createLockedTemp(dir, name, static_cast<mode_t>(mode));
        if (fd) {
            UniqueFd lock(::fcntl(fd->get(), F_DUPFD_CLOEXEC, 0));
            return TempFile{std::move(*fd), name, std::move(registration), std::move(lock)};
        }
        // Only a name already taken is worth another random number; other errors would repeat.
        if (fd.error().sysErrno != EEXIST)
            return ioError(fd.error().sysErrno, "create temporary file");
    }
    return ioError(EEXIST, "create temporary file");
}

Status OutputTree::commit(int dir, const std::string& temp, const std::string& name) {
    if (::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) return {};
    int err = errno;
    // EINVAL comes from a file system without the flag, ENOSYS from a kernel without the call.
    if (err == EINVAL || err == ENOSYS) {
        // File systems without RENAME_NOREPLACE: a hard link also refuses to replace.
        if (::linkat(dir, temp.c_str(), dir, name.c_str(), 0) == 0) {
            ::unlinkat(dir, temp.c_str(), 0);
            return {};
        }
        // The link's error replaces the rename's, so a taken name ends as EEXIST on both routes.
        err = errno;
    }
    ::unlinkat(dir, temp.c_str(), 0);
    if (err == EEXIST)
        return Error{ErrorKind::Exists, "a file of that name exists and is kept", 0, {}};
    return ioError(err, "rename into place " + name);
}

Status OutputTree::replace(int dir, const std::string& temp, const std::string& name) {
    if (::renameat(dir, temp.c_str(), dir, name.c_str()) == 0) return {};
    int err = errno;
    ::unlinkat(dir, temp.c_str(), 0);
    return ioError(err, "rename into place " + name);
}

bool OutputTree::exists(int dir, const std::string& name) {
    struct stat st {};
    // A link whose target is missing still counts, since its name is taken.
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OutputTree::isFolder(int dir, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

uint32_t currentUmask() {
    // /proc says it without the set-and-restore race of umask(2).
    UniqueFd fd(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (!fd) return 022;
    char buf[4096];
    ssize_t n = ::read(fd.get(), buf, sizeof buf - 1);
    // 022, the customary umask, stands in wherever the real one can't be read.
    if (n <= 0) return 022;
    buf[n] = '\0';
    std::string_view text(buf, static_cast<size_t>(n));
    size_t at = text.find("Umask:");
    if (at == std::string_view::npos) return 022;
    // The 6 skips "Umask:" and strtoul skips the tab; "0022" read in base 8 gives 18, which is
    // 022.
    return static_cast<uint32_t>(std::strtoul(buf + at + 6, nullptr, 8)) & 0777;
}

}  // namespace lzh
