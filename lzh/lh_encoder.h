// lh_encoder.h - the LZ77 parse that feeds LhBlockEncoder, for one method and level.
//
// Input streams through one flat buffer: the window behind the current position
// plus a large read-ahead, slid down when the read-ahead runs short. Memory is
// therefore bounded (under 2 MiB for -lh7-, buffer and finder tables together)
// whatever the input size, and smaller for an input of known small size.
#pragma once

#include "lzh/byte_io.h"
#include "lzh/encoder.h"
#include "lzh/encoder_levels.h"
#include "lzh/error.h"
#include "lzh/method_table.h"
#include "lzh/progress.h"

namespace lzh {

// Compresses all of `in` into `out` with the method row `params` and the level
// row `level`. Fails with the source's or the sink's error, or Cancelled.
Expected<EncodeResult> encodeLh(const LhParams& params, const EncoderLevel& level, ByteSource& in,
                                ByteSink& out, const ProgressFn& progress, const InputShape& shape);

}  // namespace lzh
