// file_source.h - a regular file of the system as a seekable source, and the
// positioned read under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/os/unique_fd.h"

namespace lzh {

// Reads n bytes at `offset` of fd by positioned reads, which leave the
// descriptor's own position alone; fewer only at the end of the file. `step`
// names the read in the error.
Expected<size_t> preadFull(int fd, uint8_t* buf, size_t n, uint64_t offset, IoStep step);

// A regular file opened for reading. Reads are unbuffered large reads.
class FileSource final : public SeekableSource {
  public:
    static Expected<FileSource> open(const std::filesystem::path& path);
    explicit FileSource(UniqueFd fd, uint64_t size) : fd_(std::move(fd)), size_(size) {}
    Expected<size_t> read(uint8_t* buf, size_t n) override;
    Status seek(uint64_t offset) override;
    uint64_t tell() const override { return pos_; }
    uint64_t size() const override { return size_; }
    int fd() const { return fd_.get(); }

  private:
    UniqueFd fd_;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
};

}  // namespace lzh
