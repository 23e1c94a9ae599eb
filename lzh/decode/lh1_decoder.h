// lh1_decoder.h - -lh1-: LHarc's 4 KiB LZSS with an adaptive Huffman code.
#pragma once

#include <cstdint>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"

namespace lzh {

// Decodes `in` (the member data, already limited) into exactly `originalSize` bytes.
Status decodeLh1(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress);

}  // namespace lzh
