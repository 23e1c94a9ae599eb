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
    // A file collected to be stored, opened as tar opens it: through no link
    // at its last component unless `followLink` (it was named through one),
    // without blocking (a FIFO put in its place opens at once), and only
    // while it is still the regular file `device`/`inode` (0/0: any regular
    // file). Anything else is the error sourceReplaced(), so that no member
    // is stored from another file under its name.
    static Expected<FileSource> openCollected(const std::filesystem::path& path, uint64_t device,
                                              uint64_t inode, bool followLink);
    explicit FileSource(UniqueFd fd, uint64_t size) : fd_(std::move(fd)), size_(size) {}
    Expected<size_t> read(uint8_t* buf, size_t n) override;
    Status seek(uint64_t offset) override;
    uint64_t tell() const override { return pos_; }
    uint64_t size() const override { return size_; }
    int fd() const { return fd_.get(); }
    std::optional<InFile> inFile() const override { return InFile{fd_.get(), 0}; }

  private:
    UniqueFd fd_;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
};

}  // namespace lzh
