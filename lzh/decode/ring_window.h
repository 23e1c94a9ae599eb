// ring_window.h - the ring-buffer dictionary of the LArc methods (-lzs-, -lz5-).
//
// These methods name a match by its absolute position in a ring whose write
// position starts near the end, not by a distance, so they keep the ring as the
// format describes it. Output is gathered and written in large pieces. They
// are rare and small, so clarity wins over speed here.
#pragma once

#include <cstdint>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"

namespace lzh {

class RingWindow {
  public:
    RingWindow(size_t size, size_t start, ByteSink& out)
        : ring_(size, ' '), mask_(size - 1), r_(start), out_(out) {
        pending_.reserve(kFlushAt);
    }

    uint8_t* ring() { return ring_.data(); }

    void put(uint8_t b) {
        ring_[r_] = b;
        r_ = (r_ + 1) & mask_;
        pending_.push_back(b);
    }
    // Copies len bytes starting at ring position `from`, byte by byte: the
    // source may overlap what is being written.
    void copy(size_t from, size_t len) {
        for (size_t i = 0; i < len; ++i) put(ring_[(from + i) & mask_]);
    }
    bool full() const { return pending_.size() >= kFlushAt; }
    Status flush() {
        if (pending_.empty()) return {};
        auto s = out_.write(pending_.data(), pending_.size());
        pending_.clear();
        return s;
    }

  private:
    static constexpr size_t kFlushAt = 1 << 16;
    std::vector<uint8_t> ring_;
    size_t mask_;
    size_t r_;
    ByteSink& out_;
    std::vector<uint8_t> pending_;
};

}  // namespace lzh
