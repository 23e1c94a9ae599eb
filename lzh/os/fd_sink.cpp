// fd_sink.cpp - buffered, rewritable writes to a descriptor.
#include "lzh/os/fd_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lzh {

// Gathers small writes in buf_ and sends them to the descriptor in larger pieces, while written_
// counts the bytes that have gone out. Going back flushes first, then works out from the file
// position where the sink began, so nothing else may move that position in between.
Status FdSink::write(const uint8_t* data, size_t n) {
    if (buf_.size() + n > buf_.capacity()) {
        if (auto s = flush(); !s) return s;
        // The flush keeps the order: with a capacity of 8 and 6 bytes held, a write of 5 sends the
        // 6 and is then buffered, while one of 8 goes straight out after them.
        if (n >= buf_.capacity()) {
            // Large writes bypass the buffer.
            if (auto s = writeAll(fd_, data, n, IoStep::Write); !s) return s;
            wrote(n);
            return {};
        }
    }
    buf_.insert(buf_.end(), data, data + n);
    return {};
}

Status FdSink::flush() {
    Status s = writeAll(fd_, buf_.data(), buf_.size(), IoStep::Write);
    if (s) wrote(buf_.size());
    buf_.clear();
    return s;
}

void FdSink::wrote(uint64_t n) {
    written_ += n;
    if (diskWritesEvery_ == 0 || written_ - diskWritesAt_ < diskWritesEvery_) return;
    diskWritesAt_ = written_;
    // Only a hint: pages already on their way are left alone, and a write
    // that fails is reported by the sync that follows.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

Expected<uint64_t> FdSink::start() {
    if (auto s = flush(); !s) return std::move(s).error();
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return ioError(IoStep::SinkSeek, errno);
    if (static_cast<uint64_t>(at) < written_) return invalidRequest(Fault::SinkPositionBehind);
    // A descriptor handed over at position 100 stands at 150 after 50 bytes, which gives 100; sink
    // offset 10 is then file byte 110.
    return static_cast<uint64_t>(at) - written_;
}

Status FdSink::overwrite(uint64_t offset, std::span<const uint8_t> bytes) {
    // Subtracting, since offset plus size could wrap around and pass the check.
    if (offset > written() || bytes.size() > written() - offset)
        return invalidRequest(Fault::OverwriteUnwritten);
    auto base = start();
    if (!base) return std::move(base).error();
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    auto at = static_cast<off_t>(*base + offset);
    while (n > 0) {
        // pwrite leaves the file position at the end of the data, where the next write must land.
        const ssize_t r = ::pwrite(fd_, p, n, at);
        if (r < 0) {
            if (errno == EINTR) continue;
            return ioError(IoStep::Write, errno);
        }
        p += r;
        n -= static_cast<size_t>(r);
        at += r;
    }
    return {};
}

Status FdSink::truncate(uint64_t offset) {
    if (offset > written()) return invalidRequest(Fault::TruncateUnwritten);
    auto base = start();
    if (!base) return std::move(base).error();
    const auto at = static_cast<off_t>(*base + offset);
    if (::ftruncate(fd_, at) != 0) return ioError(IoStep::SinkTruncate, errno);
    // ftruncate does not move the position; without this seek the next write would leave a gap and
    // start() would return a wrong base.
    if (::lseek(fd_, at, SEEK_SET) < 0) return ioError(IoStep::SinkSeek, errno);
    written_ = offset;
    return {};
}

Status writeAll(int fd, const uint8_t* p, size_t n, IoStep step) {
    while (n > 0) {
        ssize_t r = ::write(fd, p, n);
        if (r < 0) {
            if (errno == EINTR) continue;
            return ioError(step, errno);
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return {};
}

}  // namespace lzh
