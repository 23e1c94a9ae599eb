// lzs_decoder.h - -lzs-: LArc's 2 KiB LZSS with one flag bit per item.
#pragma once

#include <cstdint>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"

namespace lzh {

Status decodeLzs(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress);

}  // namespace lzh
