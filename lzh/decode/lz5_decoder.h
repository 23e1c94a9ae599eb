// lz5_decoder.h - -lz5-: LArc's 4 KiB LZSS with flag bytes.
#pragma once

#include <cstdint>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"

namespace lzh {

Status decodeLz5(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress);

}  // namespace lzh
