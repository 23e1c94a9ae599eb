// lh_decoder.h - the static-Huffman LZ77 block decoder of -lh4- to -lh7-.
//
// One decoder for the whole family: the method's LhParams row gives the window
// size and the position-code alphabet. Blocks carry their own code tables; the
// window runs across blocks; decoding stops at the original size.
#pragma once

#include <cstdint>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/format/method_table.h"

namespace lzh {

// Decodes `in` (the member data, already limited to its size) into exactly
// `originalSize` bytes. CorruptData, Truncated, Cancelled or the sink's error.
Status decodeLh(const LhParams& params, ByteSource& in, uint64_t originalSize, ByteSink& out,
                const ProgressFn& progress);

}  // namespace lzh
