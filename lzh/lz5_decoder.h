// lz5_decoder.h - -lz5-: LArc's 4 KiB LZSS with flag bytes.
#pragma once

#include <cstdint>

#include "lzh/byte_io.h"
#include "lzh/error.h"
#include "lzh/progress.h"

namespace lzh {

Status decodeLz5(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress);

}  // namespace lzh
