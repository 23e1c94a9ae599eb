// range_source.h - a window [offset, offset+size) of another source, seen from 0.
//
// Lets the reader open the archive inside a self-extracting executable as if it
// were a file of its own.
#pragma once

#include <memory>

#include "lzh/common/byte_io.h"

namespace sfx {

class RangeSource final : public lzh::SeekableSource {
  public:
    RangeSource(std::unique_ptr<lzh::SeekableSource> inner, uint64_t offset, uint64_t size)
        : inner_(std::move(inner)), offset_(offset), size_(size) {}

    lzh::Expected<size_t> read(uint8_t* buf, size_t n) override {
        if (pos_ >= size_) return size_t{0};
        if (n > size_ - pos_) n = static_cast<size_t>(size_ - pos_);
        if (auto s = inner_->seek(offset_ + pos_); !s) return s.error();
        auto got = lzh::readFully(*inner_, buf, n);
        if (got) pos_ += *got;
        return got;
    }
    lzh::Status seek(uint64_t offset) override {
        if (offset > size_) return lzh::truncated(lzh::Fault::ArchiveEndsInData);
        pos_ = offset;
        return {};
    }
    uint64_t tell() const override { return pos_; }
    uint64_t size() const override { return size_; }
    std::optional<InFile> inFile() const override {
        auto f = inner_->inFile();
        if (f) f->offset += offset_;
        return f;
    }

  private:
    std::unique_ptr<lzh::SeekableSource> inner_;
    uint64_t offset_;
    uint64_t size_;
    uint64_t pos_ = 0;
};

}  // namespace sfx
