// buffered_source.h - a read buffer in front of a seekable source.
//
// An archive is read as many small pieces (a header's fixed part, its
// extended headers, a tiny member's data, the next header); each would
// otherwise be a system call of its own. Seeks inside the buffer cost nothing;
// large reads go straight to the caller's buffer.
#pragma once

#include <memory>

#include "lzh/common/byte_io.h"

namespace lzh {

class BufferedSource final : public SeekableSource {
  public:
    explicit BufferedSource(std::unique_ptr<SeekableSource> inner);
    Expected<size_t> read(uint8_t* buf, size_t n) override;
    Status seek(uint64_t offset) override;
    uint64_t tell() const override { return pos_; }
    uint64_t size() const override { return inner_->size(); }
    std::optional<InFile> inFile() const override { return inner_->inFile(); }
    // What it reads from, for reads that bypass it.
    SeekableSource& inner() const { return *inner_; }

  private:
    // Holds a few hundred small members with their headers.
    static constexpr size_t kBufSize = 1 << 17;
    // Reads of this much or more skip the buffer: copying them twice gains nothing.
    static constexpr size_t kDirectRead = kBufSize / 4;

    std::unique_ptr<SeekableSource> inner_;
    std::unique_ptr<uint8_t[]> buf_;
    uint64_t bufStart_ = 0;  // source offset of buf_[0]
    size_t bufLen_ = 0;
    uint64_t pos_ = 0;
};

}  // namespace lzh
