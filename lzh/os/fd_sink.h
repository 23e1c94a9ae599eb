// fd_sink.h - buffered writes to a file descriptor, and the whole write under them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"

namespace lzh {

// Buffered writes to a file descriptor it does not own. flush() before close.
// Going back (RewritableSink) needs a regular file.
class FdSink final : public RewritableSink {
  public:
    explicit FdSink(int fd, size_t bufferSize = 1 << 18) : fd_(fd) { buf_.reserve(bufferSize); }
    Status write(const uint8_t* data, size_t n) override;
    Status flush();
    uint64_t written() const override { return written_ + buf_.size(); }
    // Starts the disk writes of the file each time `bytes` more went out (0:
    // never), so that a sync at the end finds little left to wait for.
    void startDiskWritesEvery(uint64_t bytes) { diskWritesEvery_ = bytes; }
    Status overwrite(uint64_t offset, std::span<const uint8_t> bytes) override;
    Status truncate(uint64_t offset) override;

  private:
    // Where the sink's first byte is in the file: written bytes end at the file position.
    Expected<uint64_t> start();

    void wrote(uint64_t n);

    int fd_;
    std::vector<uint8_t> buf_;
    uint64_t written_ = 0;
    uint64_t diskWritesEvery_ = 0;
    uint64_t diskWritesAt_ = 0;  // written_ when they were last started
};

// Writes all n bytes to fd, going on after short writes and signals; `step`
// names the write in the error.
Status writeAll(int fd, const uint8_t* p, size_t n, IoStep step);

}  // namespace lzh
