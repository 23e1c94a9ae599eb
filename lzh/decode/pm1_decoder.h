// pm1_decoder.h - -pm1-: PMarc's 16 KiB LZSS with fixed codes that widen as the
// output grows.
#pragma once

#include <cstdint>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"

namespace lzh {

// Decodes `in` (the member data, already limited) into exactly `originalSize` bytes.
Status decodePm1(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress);

}  // namespace lzh
