// sparse_file_sink.cpp - block-wise zero detection and lseek over the holes.
#include "lzh/os/sparse_file_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "lzh/os/fd_sink.h"

namespace lzh {
namespace {

bool allZero(const uint8_t* p, size_t n) {
    // Real data differs from zero within the first words, so this is cheap.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w != 0) return false;
    }
    for (; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

}  // namespace

SparseFileSink::SparseFileSink(int fd) : fd_(fd), buf_(new uint8_t[kBlock]) {}

// fallocate() is Linux's: elsewhere the blocks come as the writes do.
void SparseFileSink::takeAhead(size_t n) {
#ifdef FALLOC_FL_PUNCH_HOLE
    if (taking_ && at_ + n > takenTo_ && takenTo_ < expected_) {
        // From here, not over the holes behind. The length grows with the
        // blocks taken (no file system punches holes past the end), never
        // past expect()'s, which the bytes reach unless the member fails.
        const uint64_t from = std::max(takenTo_, at_);
        const uint64_t to = std::min(expected_, std::max(at_ + n, from + kAhead));
        if (::fallocate(fd_, 0, static_cast<off_t>(from), static_cast<off_t>(to - from)) != 0)
            taking_ = false;  // no space, or no such call: block by block, as without
        takenTo_ = to;        // a failed call may have taken some of them
    }
#endif
    at_ += n;
}

void SparseFileSink::giveBack(size_t n) {
#ifdef FALLOC_FL_PUNCH_HOLE
    if (at_ < takenTo_)
        (void)::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at_),
                          static_cast<off_t>(std::min<uint64_t>(n, takenTo_ - at_)));
#endif
    at_ += n;
}

Status SparseFileSink::emit(const uint8_t* p, size_t n) {
    if (allZero(p, n)) {
        giveBack(n);
        if (::lseek(fd_, static_cast<off_t>(n), SEEK_CUR) < 0) return ioError(IoStep::Seek, errno);
        endsInHole_ = true;
        return {};
    }
    takeAhead(n);
    if (auto s = writeAll(fd_, p, n, IoStep::Write); !s) return s;
    endsInHole_ = false;
    return {};
}

Status SparseFileSink::write(const uint8_t* data, size_t n) {
    size_ += n;
    if (used_ > 0) {
        size_t take = std::min(n, kBlock - used_);
        std::memcpy(buf_.get() + used_, data, take);
        used_ += take;
        data += take;
        n -= take;
        if (used_ < kBlock) return {};
        if (auto s = emit(buf_.get(), kBlock); !s) return s;
        used_ = 0;
    }
    while (n >= kBlock) {  // whole blocks straight from the caller's buffer
        // Blocks that hold data go out together: one large write, not one per block.
        size_t run = 0;
        while (n - run >= kBlock && !allZero(data + run, kBlock)) run += kBlock;
        size_t step = run ? run : kBlock;
        if (run) takeAhead(run);
        if (auto s = run ? writeAll(fd_, data, run, IoStep::Write) : emit(data, kBlock); !s)
            return s;
        if (run) endsInHole_ = false;
        data += step;
        n -= step;
    }
    std::memcpy(buf_.get(), data, n);
    used_ = n;
    return {};
}

Status SparseFileSink::finish() {
    if (used_ > 0) {
        if (auto s = emit(buf_.get(), used_); !s) return s;
        used_ = 0;
    }
    if (endsInHole_ && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0)
        return ioError(IoStep::Truncate, errno);
    return {};
}

}  // namespace lzh
