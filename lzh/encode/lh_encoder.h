// lh_encoder.h - the LZ77 parse that feeds LhBlockEncoder, for one method and level:
// greedy and lazy here, optimal in lh_parse_optimal.h.
//
// Every parse reads through InputWindow (input_window.h). Memory is bounded
// whatever the input size, and smaller for an input of known small size: that
// window, the finder's tables and, for the optimal parse, its arrays for one
// chunk.
#pragma once

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/encode/encoder.h"
#include "lzh/encode/encoder_levels.h"
#include "lzh/format/method_table.h"

namespace lzh {

// Compresses all of `in` into `out` with the method row `params` and the level
// row `level`. Fails with the source's or the sink's error, or Cancelled.
Expected<EncodeResult> encodeLh(const LhParams& params, const EncoderLevel& level, ByteSource& in,
                                ByteSink& out, const ProgressFn& progress, const InputShape& shape);

}  // namespace lzh
