// output_tree.cpp - openat walks, unnamed or temporary files, no-replace links and renames.
#include "lzh/extract/output_tree.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <string>
#include <string_view>

#include "lzh/os/process_umask.h"
#include "lzh/os/temp_file.h"
#include "lzh/os/temp_name.h"

namespace lzh {
namespace {

constexpr int kTempAttempts = 100;

bool isExtractionTemp(std::string_view name) { return isTempName(name, {}); }

// One step of splitmix64: distinct outputs for 2^64 steps from any seed.
uint64_t nextTempWord(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Child {
    UniqueFd fd;
    bool made;
};

// Opens folder `c` in `parent`, making it first when missing and `create`.
Expected<Child> openChild(int parent, const std::string& c, bool create) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    bool made = false;
    int fd = ::openat(parent, c.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT && create) {
        if (::mkdirat(parent, c.c_str(), 0777) == 0)
            made = true;
        else if (errno != EEXIST)
            return ioError(IoStep::Mkdir, errno, c);
        fd = ::openat(parent, c.c_str(), kFlags);
    }
    if (fd < 0) {
        int err = errno;
        struct stat st {};
        if ((err == ELOOP || err == ENOTDIR) &&
            ::fstatat(parent, c.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return refusedPath(Fault::ThroughSymlink, {}, c);
        return ioError(IoStep::OpenFolder, err, c);
    }
    return Child{UniqueFd(fd), made};
}

// A folder removed while open: nothing can be linked into it any more.
bool folderGone(int dir) {
    struct stat st {};
    return ::fstat(dir, &st) == 0 && st.st_nlink == 0;
}

// Moves `temp` to `name` unless `name` exists; 0 or the errno.
int renameTemp(int dir, const std::string& temp, const std::string& name) {
    if (::renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without RENAME_NOREPLACE: a hard link also refuses to replace.
    if (::linkat(dir, temp.c_str(), dir, name.c_str(), 0) != 0) return errno;
    ::unlinkat(dir, temp.c_str(), 0);
    return 0;
}

}  // namespace

OutputTree::OutputTree(UniqueFd root, bool unnamedFiles)
    : root_(std::move(root)), umask_(currentUmask()) {
    // An unnamed file is linked through its descriptor, or through /proc where
    // the kernel allows that only to privileged callers.
    linking_ =
        unnamedFiles && ::access("/proc/self/fd", X_OK) == 0 ? Linking::EmptyPath : Linking::Named;
    // Seeded once per tree. The names need only differ from other runs'
    // (O_EXCL catches the rest), so a clock stands in where getrandom fails.
    if (::getrandom(&tempState_, sizeof tempState_, GRND_NONBLOCK) !=
        static_cast<ssize_t>(sizeof tempState_)) {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        tempState_ = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(::getpid()) << 32);
    }
}

Expected<OutputTree::Folder> OutputTree::openDir(std::span<const std::string> components,
                                                 bool create) {
    // Keep the open folders this path shares with the last one.
    size_t same = 0;
    while (same < keptCount_ && same < components.size() && kept_[same].name == components[same])
        ++same;
    while (keptCount_ > same) kept_[--keptCount_].fd.reset();
    deep_.reset();
    Folder cur = same ? Folder{kept_[same - 1].fd->get(), kept_[same - 1].fresh, kept_[same - 1].fd}
                      : Folder{root_.get(), false, {}};
    for (size_t i = same; i < components.size(); ++i) {
        auto child = openChild(cur.fd, components[i], create);
        if (!child) return std::move(child).error();
        // Inside a folder made here, every folder is new too.
        bool fresh = cur.fresh || child->made;
        auto held = std::make_shared<UniqueFd>(std::move(child->fd));
        if (keptCount_ < keepAtMost_) {
            Kept& k = kept_[keptCount_++];
            k.name = components[i];
            k.fresh = fresh;
            k.fd = held;
        } else {
            deep_ = held;
        }
        cur = {held->get(), fresh, held};
    }
    return cur;
}

void OutputTree::keepAtMost(size_t n) {
    keepAtMost_ = std::min(n, kMaxKept);
    while (keptCount_ > keepAtMost_) kept_[--keptCount_].fd.reset();
}

void OutputTree::dropKept() {
    while (keptCount_ > 0) kept_[--keptCount_].fd.reset();
    deep_.reset();
}

Expected<OutputTree::NewFile> OutputTree::createFile(int dir, uint32_t mode, bool forReplace) {
    // A link never replaces, so a file that is to replace one gets a name to rename.
    if (unnamedFiles() && !forReplace) {
        auto f = createUnnamed(dir, mode);
        if (f || !noUnnamedFiles(f.error())) return f;
    }
    return createNamed(dir, mode);
}

Expected<OutputTree::NewFile> OutputTree::createUnnamed(int dir, uint32_t mode) {
    int fd = ::openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
        restoreMaskedBits(fd, mode);
        return NewFile{UniqueFd(fd), {}, {}};
    }
    Error e = ioError(IoStep::CreateUnnamed, errno);
    if (noUnnamedFiles(e)) linking_ = Linking::Named;
    return e;
}

bool OutputTree::outOfDescriptors(const Error& e) {
    return e.kind == ErrorKind::Io && (e.sysErrno == EMFILE || e.sysErrno == ENFILE);
}

bool OutputTree::noUnnamedFiles(const Error& e) {
    return e.kind == ErrorKind::Io &&
           (e.sysErrno == EOPNOTSUPP || e.sysErrno == EISDIR || e.sysErrno == EINVAL);
}

Expected<OutputTree::NewFile> OutputTree::createNamed(int dir, uint32_t mode) {
    struct stat st {};
    if (::fstat(dir, &st) == 0 && swept_.insert({st.st_dev, st.st_ino}).second)
        sweepStaleTemps(dir, isExtractionTemp);
    for (int i = 0; i < kTempAttempts; ++i) {
        std::string name = tempName(nextTempWord(tempState_));
        TempRegistration registration(dir, name.c_str());
        auto fd = createLockedTemp(dir, name.c_str(), static_cast<mode_t>(mode));
        if (fd) {
            restoreMaskedBits(fd->get(), mode);
            return NewFile{std::move(*fd), std::move(name), std::move(registration)};
        }
        if (fd.error().sysErrno != EEXIST) return ioError(IoStep::CreateTemp, fd.error().sysErrno);
    }
    return ioError(IoStep::CreateTemp, EEXIST);
}

void OutputTree::restoreMaskedBits(int fd, uint32_t mode) const {
    if ((mode & umask_) != 0) ::fchmod(fd, static_cast<mode_t>(mode));
}

int OutputTree::linkUnnamed(int fd, int dir, const std::string& name) {
    if (linking_ == Linking::EmptyPath) {
        if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        int err = errno;
        if ((err != ENOENT && err != EPERM) || folderGone(dir)) return err;
        linking_ = Linking::ProcFd;  // not allowed to this caller
    }
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, proc.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
}

Status OutputTree::commit(int dir, NewFile& f, const std::string& name, bool replace) {
    int err;
    if (f.tempName.empty()) {
        err = linkUnnamed(f.fd.get(), dir, name);
        // Neither way of linking is allowed (no system is known to do this):
        // this file fails, and later ones are written under temporary names.
        if ((err == ENOENT || err == EPERM) && !folderGone(dir)) linking_ = Linking::Named;
    } else if (replace) {
        // On disk before it takes the old file's name: a crash after the
        // rename must not leave an empty file where a whole one was.
        // Closed first: what close reports must not reach the old file's place.
        // A second descriptor keeps the lock until the rename, so no sweep
        // takes the finished file for a stale one.
        UniqueFd lock(::fcntl(f.fd.get(), F_DUPFD_CLOEXEC, 0));
        err = ::fsync(f.fd.get()) == 0 ? 0 : errno;
        if (::close(f.fd.release()) != 0 && err == 0) err = errno;
        if (err == 0 && ::renameat(dir, f.tempName.c_str(), dir, name.c_str()) != 0) err = errno;
        if (err != 0) ::unlinkat(dir, f.tempName.c_str(), 0);
        f.registration.release();
        if (err != 0) return ioError(IoStep::Place, err, name);
        return {};
    } else {
        // Closed only once renamed: while open it stays locked, so no sweep takes it.
        err = renameTemp(dir, f.tempName, name);
        if (err != 0) ::unlinkat(dir, f.tempName.c_str(), 0);
        f.registration.release();
    }
    IoStep step = IoStep::Place;
    if (::close(f.fd.release()) != 0 && err == 0) {
        err = errno;
        step = IoStep::Close;
        ::unlinkat(dir, name.c_str(), 0);  // what close reports was not all written
    }
    if (err == EEXIST) return keptExisting(Fault::FileExists);
    if (err != 0) return ioError(step, err, name);
    return {};
}

void OutputTree::discard(int dir, NewFile& f) {
    if (!f.tempName.empty()) ::unlinkat(dir, f.tempName.c_str(), 0);
    f.registration.release();
    f.fd.reset();
}

bool OutputTree::exists(int dir, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OutputTree::isFolder(int dir, const std::string& name) {
    struct stat st {};
    return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace lzh
