// encoder.h - compresses a stream with -lh1-, -lh5-, -lh6- or -lh7-.
//
// Levels are rows of encoder_levels.h (match finder, chain depth, nice length,
// lazy matching), and for -lh1- of its own table in lh1_levels.h; the
// encoder itself never branches on the level number.
#pragma once

#include <cstdint>
#include <span>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/format/method_table.h"

namespace lzh {

inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 9;
inline constexpr int kDefaultLevel = 6;

struct EncodeOptions {
    Method method = Method::Lh5;  // Lh1, Lh5, Lh6 or Lh7
    int level = kDefaultLevel;
};

// What is known of the input before it is read.
struct InputShape {
    // The input's length when known (0: unknown): buffers are sized to it, so
    // a small input costs little. An input longer than this still encodes,
    // though the stream may then differ from one of an unknown size.
    uint64_t expectedSize = 0;
    // Input that came before this one and was encoded already, in a stream
    // that ended on a block boundary: matches may reach back into its last
    // window, and this stream continues that one (see EncodeResult::outputBits).
    // Only the block methods (-lh5- .. -lh7-) continue a stream.
    std::span<const uint8_t> history;
};

struct EncodeResult {
    uint64_t inputBytes = 0;
    uint64_t outputBytes = 0;
    uint64_t outputBits = 0;  // the stream's length before its last byte was padded
    uint16_t crc = 0;         // CRC-16 of the input
};

// Compresses everything `in` yields into `out`. The stream is complete (exact
// block counts, final byte zero-padded) and decodes with every LHA reader.
Expected<EncodeResult> encodeStream(ByteSource& in, ByteSink& out, const EncodeOptions& options,
                                    const ProgressFn& progress = {}, const InputShape& shape = {});

}  // namespace lzh
