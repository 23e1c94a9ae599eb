// buffered_source.cpp - serve from the buffer, refill it, or read directly.
#include "lzh/common/buffered_source.h"

#include <algorithm>
#include <cstring>

namespace lzh {

// Reads copy from a buffered stretch of the source while pos_ lies in it. Past it, they refill at
// pos_ or, for large remainders, fill the caller's memory directly. Seeks inside the stretch move
// only pos_, so the inner source's position can differ.
BufferedSource::BufferedSource(std::unique_ptr<SeekableSource> inner)
    : inner_(std::move(inner)), buf_(new uint8_t[kBufSize]) {
    pos_ = inner_->tell();
    bufStart_ = pos_;
}

Status BufferedSource::seek(uint64_t offset) {
    if (offset < bufStart_ || offset > bufStart_ + bufLen_) {
        // Outside the buffer: let the source say whether the offset is valid.
        if (auto s = inner_->seek(offset); !s) return s;
        bufStart_ = offset;
        bufLen_ = 0;
    }
    pos_ = offset;
    return {};
}

Expected<size_t> BufferedSource::read(uint8_t* buf, size_t n) {
    size_t done = 0;
    while (done < n) {
        if (pos_ >= bufStart_ && pos_ < bufStart_ + bufLen_) {
            size_t at = static_cast<size_t>(pos_ - bufStart_);
            size_t k = std::min(n - done, bufLen_ - at);
            std::memcpy(buf + done, buf_.get() + at, k);
            done += k;
            pos_ += k;
            continue;
        }
        // Needed because buffered reads and seeks leave the inner position elsewhere.
        if (auto s = inner_->seek(pos_); !s) return std::move(s).error();
        // Tests what remains: with 10000 of 40000 bytes buffered, 30000 remain, under 32768, so
        // the buffer is refilled.
        if (n - done >= kDirectRead) {
            auto got = readFully(*inner_, buf + done, n - done);
            if (!got) return got;
            done += *got;
            pos_ += *got;
            break;
        }
        auto got = readFully(*inner_, buf_.get(), kBufSize);
        if (!got) return got;
        bufStart_ = pos_;
        bufLen_ = *got;
        // End of source: returns the short count, 0 if nothing was copied.
        if (*got == 0) break;
    }
    return done;
}

}  // namespace lzh
