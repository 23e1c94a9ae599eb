// byte_io.cpp - memory and limited byte streams, and the whole read.
#include "lzh/common/byte_io.h"

#include <algorithm>
#include <cstring>

namespace lzh {

// Serves bytes from memory or from a capped share of another source, where LimitedSource reads
// through readFully so that a short count can only mean the inner source ended early.
Expected<size_t> MemorySource::read(uint8_t* buf, size_t n) {
    if (pos_ >= bytes_.size()) return size_t{0};
    size_t k = std::min<uint64_t>(n, bytes_.size() - pos_);
    std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    return k;
}

Status MemorySource::seek(uint64_t offset) {
    // An offset past the end is accepted; the next read then returns 0.
    pos_ = offset;
    return {};
}

Expected<size_t> LimitedSource::read(uint8_t* buf, size_t n) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(n, left_));
    if (want == 0) return size_t{0};
    auto got = readFully(inner_, buf, want);
    if (!got) return got;
    left_ -= *got;
    if (*got < want) return truncated(Fault::MemberDataCut);
    return got;
}

Expected<size_t> readFully(ByteSource& src, uint8_t* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        auto r = src.read(buf + got, n - got);
        // An error drops the count, though buf may already hold bytes from earlier rounds.
        if (!r) return r;
        if (*r == 0) break;
        got += *r;
    }
    return got;
}

}  // namespace lzh
