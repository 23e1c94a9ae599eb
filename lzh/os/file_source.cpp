// file_source.cpp - reading a regular file by positioned reads.
#include "lzh/os/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lzh {

// Opens regular files and reads them with pread, keeping the offset in pos_ instead of in the
// descriptor. Both ways of opening check the type by fstat on the descriptor already open, so the
// file checked is the file read. The size is taken once, at opening, and does not bound later
// reads.
Expected<FileSource> FileSource::open(const std::filesystem::path& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return ioError(IoStep::Open, errno, path.string());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return ioError(IoStep::Stat, errno, path.string());
    if (!S_ISREG(st.st_mode)) return invalidRequest(Fault::NotRegularFile, {}, path.string());
    return FileSource(std::move(fd), static_cast<uint64_t>(st.st_size));
}

Expected<FileSource> FileSource::openCollected(const std::filesystem::path& path, uint64_t device,
                                               uint64_t inode, bool followLink) {
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    UniqueFd fd(::open(path.c_str(), flags));
    if (!fd) {
        // A link now where a file was (ELOOP); a device that will not open
        // without blocking is no file that was collected either.
        if (errno == ELOOP || errno == ENXIO || errno == EWOULDBLOCK) return sourceReplaced({});
        return ioError(IoStep::Open, errno, path.string());
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return ioError(IoStep::Stat, errno, path.string());
    if (!S_ISREG(st.st_mode)) return sourceReplaced({});
    // One nonzero number is enough to demand that both match. Comparing after the open matters: a
    // path checked beforehand could name another file by the time it is opened.
    if ((device != 0 || inode != 0) &&
        (static_cast<uint64_t>(st.st_dev) != device || static_cast<uint64_t>(st.st_ino) != inode))
        return sourceReplaced({});
    return FileSource(std::move(fd), static_cast<uint64_t>(st.st_size));
}

Expected<size_t> preadFull(int fd, uint8_t* buf, size_t n, uint64_t offset, IoStep step) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, buf + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            return ioError(step, errno);
        }
        // End of file: with 10 bytes left, a request for 16 returns 10 and no error.
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

Expected<size_t> FileSource::read(uint8_t* buf, size_t n) {
    auto got = preadFull(fd_.get(), buf, n, pos_, IoStep::Read);
    // After an error pos_ stays put, so a repeated read starts at the same byte.
    if (got) pos_ += *got;
    return got;
}

Status FileSource::seek(uint64_t offset) {
    // The descriptor is not touched until the next read, so an offset past the end is accepted
    // here.
    pos_ = offset;
    return {};
}

}  // namespace lzh
