// temp_file.cpp - create-then-lock, and lock-then-unlink for the sweep.
#include "lzh/os/temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace lzh {

Expected<UniqueFd> createLockedTemp(int dir, const char* name, mode_t mode) {
    UniqueFd fd(::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd) return ioError(IoStep::Create, errno);
    // Between the open and the lock a sweep may take the new file for a stale
    // one: then it holds the lock, or has already unlinked the file.
    // Where the file system has no locks (ENOLCK) the file goes unlocked, and
    // the sweep, unable to lock it either, leaves it alone.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return ioError(IoStep::Create, EEXIST);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || st.st_nlink == 0) return ioError(IoStep::Create, EEXIST);
    return fd;
}

bool isHeldByWriter(int dir, const char* name) {
    UniqueFd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return false;
    // A shared lock is refused only while a writer holds its exclusive one;
    // taking it costs the writer nothing, and it goes with the descriptor.
    return ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

void sweepStaleTemps(int dir, const std::function<bool(std::string_view)>& isTemp) {
    UniqueFd listing(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing) return;
    DIR* d = ::fdopendir(listing.get());
    if (d == nullptr) return;
    listing.release();
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
        if ((e->d_type == DT_REG || e->d_type == DT_UNKNOWN) && isTemp(e->d_name))
            names.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& n : names) {
        UniqueFd fd(::openat(dir, n.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {
        }, now{};
        // Another user's is theirs to clear, whatever its name.
        if (!fd || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
            held.st_uid != ::geteuid())
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer is alive
        // Unlink only the very file locked, not one that replaced it meanwhile.
        if (::fstatat(dir, n.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == held.st_dev && now.st_ino == held.st_ino)
            ::unlinkat(dir, n.c_str(), 0);
    }
}

}  // namespace lzh
