// stored_decoder.h - members kept as they are (-lh0-, -lz4-, -pm0-).
#pragma once

#include <cstdint>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"

namespace lzh {

// Copies exactly `originalSize` bytes of `in` (the member data, already limited).
Status decodeStored(ByteSource& in, uint64_t originalSize, ByteSink& out,
                    const ProgressFn& progress);

}  // namespace lzh
