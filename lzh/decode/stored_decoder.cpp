// stored_decoder.cpp - the copy of stored data, in large pieces.
#include "lzh/decode/stored_decoder.h"

#include <algorithm>
#include <memory>

namespace lzh {
namespace {
// Copies a member's bytes unchanged through one 64 KiB heap buffer and reports progress after each
// written piece; a member of 150000 bytes is asked for as 65536, 65536 and 18928.
constexpr size_t kCopyChunk = 1 << 16;
}  // namespace

Status decodeStored(ByteSource& in, uint64_t originalSize, ByteSink& out,
                    const ProgressFn& progress) {
    auto buf = std::make_unique<uint8_t[]>(kCopyChunk);
    uint64_t left = originalSize;
    while (left > 0) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(left, kCopyChunk));
        auto got = readFully(in, buf.get(), want);
        if (!got) return got.status();
        // A short read is still written and counted; only a read of nothing while bytes are owed
        // means the data ended early.
        if (*got == 0) return truncated(Fault::StoredDataRunsOut);
        if (auto s = out.write(buf.get(), *got); !s) return s;
        left -= *got;
        if (!reportProgress(progress, *got)) return cancelled();
    }
    return {};
}

}  // namespace lzh
