// pm2_decoder.h - -pm2-: PMarc 2's 8 KiB LZSS with prefix codes that are sent
// anew as the output grows.
#pragma once

#include <cstdint>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"

namespace lzh {

// Decodes `in` (the member data, already limited) into exactly `originalSize` bytes.
Status decodePm2(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress);

}  // namespace lzh
