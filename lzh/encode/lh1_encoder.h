// lh1_encoder.h - the -lh1- encoder: a greedy or lazy parse over the 4 KiB
// window, coded with the adaptive tree the decoder keeps (lh1_adaptive_tree.h).
//
// The code adapts symbol by symbol from the start of the stream, so a stream
// cannot be cut into parts that are encoded apart and joined: -lh1- takes no
// InputShape::history.
#pragma once

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/encode/encoder.h"

namespace lzh {

// Compresses all of `in` into `out` at `level` (kMinLevel..kMaxLevel). Fails
// with the source's or the sink's error, Cancelled, or InvalidArgument when
// `shape` holds history.
Expected<EncodeResult> encodeLh1(int level, ByteSource& in, ByteSink& out,
                                 const ProgressFn& progress, const InputShape& shape);

}  // namespace lzh
