// sparse_file_sink.h - writes extracted data to a file, leaving holes where
// whole blocks are zero.
//
// A multi-GiB sparse file in an archive would otherwise come back as that many
// GiB of written zeros; skipping zero blocks with lseek keeps both the disk
// use and the time of such extractions close to the original's. Files on
// file systems without holes still read back the same bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"

namespace lzh {

class SparseFileSink final : public ByteSink {
  public:
    explicit SparseFileSink(int fd);
    Status write(const uint8_t* data, size_t n) override;
    // Writes what is buffered and gives the file its full length (a trailing
    // hole is not written by anything else). Call once, at the end.
    Status finish();
    uint64_t written() const { return size_; }

  private:
    static constexpr size_t kBlock = 1 << 16;
    Status emit(const uint8_t* p, size_t n);

    int fd_;
    std::unique_ptr<uint8_t[]> buf_;
    size_t used_ = 0;
    uint64_t size_ = 0;
    bool endsInHole_ = false;
};

}  // namespace lzh
