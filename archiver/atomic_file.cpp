// atomic_file.cpp - temporary file, sync and rename.
#include "archiver/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "archiver/command_failure.h"
#include "archiver/folder_of.h"
#include "lzh/os/temp_file.h"
#include "lzh/os/temp_name.h"

namespace archiver {
namespace {

uint64_t randomWord() {
    std::random_device rd;
    return uint64_t{rd()} << 32 | rd();
}

[[noreturn]] void ioFailure(lzh::IoStep step, int err, const std::filesystem::path& file) {
    throw failureFromError(lzh::ioError(step, err), file.string());
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target, mode_t mode, std::optional<gid_t> group)
    : target_(std::move(target)), mode_(mode), group_(group) {
    const std::filesystem::path dir = folderOf(target_);
    // Built piecewise: GCC 12 warns falsely (-Wrestrict) on "." + std::string.
    std::string lead(1, '.');
    lead += target_.filename().string();
    if (lzh::UniqueFd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dfd)
        lzh::sweepStaleTemps(dfd.get(),
                             [&](std::string_view name) { return lzh::isTempName(name, lead); });
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = dir / (lead + lzh::tempName(randomWord()));
        // Listed before it exists, so no moment passes with the file there but unlisted.
        lzh::TempRegistration registration(AT_FDCWD, candidate.c_str());
        auto fd = lzh::createLockedTemp(AT_FDCWD, candidate.c_str(), 0600);
        if (fd) {
            struct stat st {};
            if (::fstat(fd->get(), &st) == 0) {
                device_ = st.st_dev;
                inode_ = st.st_ino;
            }
            fd_ = std::move(*fd);
            temp_ = std::move(candidate);
            registration_ = std::move(registration);
            return;
        }
        if (fd.error().sysErrno != EEXIST)
            ioFailure(lzh::IoStep::Create, fd.error().sysErrno, target_);
    }
    ioFailure(lzh::IoStep::Create, EEXIST, target_);
}

AtomicFile::~AtomicFile() {
    // Unlinked before registration_ lets go of the name, so a signal in between
    // finds it still listed.
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::commit() {
    // Before the mode: a change of group may clear set-id bits. A group the
    // user is not in is refused (EPERM), and the file keeps the folder's.
    if (group_ && ::fchown(fd_.get(), static_cast<uid_t>(-1), *group_) != 0 && errno != EPERM)
        ioFailure(lzh::IoStep::Chown, errno, target_);
    if (::fchmod(fd_.get(), mode_) != 0) ioFailure(lzh::IoStep::Chmod, errno, target_);
    if (::fsync(fd_.get()) != 0) ioFailure(lzh::IoStep::Fsync, errno, target_);
    // Still open, so still locked: a sweep cannot take it for a stale one.
    if (::rename(temp_.c_str(), target_.c_str()) != 0)
        ioFailure(lzh::IoStep::Rename, errno, target_);
    committed_ = true;
    registration_.release();
    fd_.reset();  // synced above: closing loses nothing
    // The rename itself is durable only once the folder is synced; a failure
    // here no longer loses anything, so it is not reported.
    const std::filesystem::path dir = folderOf(target_);
    lzh::UniqueFd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dfd) ::fsync(dfd.get());
}

}  // namespace archiver
