// decoder.h - decodes one member's data, whatever its method.
//
// The caller checks the CRC (wrap `out` in a CrcSink); the decoder guarantees
// that on success exactly `originalSize` bytes were written, and that no input,
// however hostile, makes it read or write outside its buffers.
#pragma once

#include <cstdint>
#include <string_view>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/format/method_table.h"

namespace lzh {

// Decodes `packedSize` bytes from `in` into exactly `originalSize` bytes on `out`.
// Fails with CorruptData, Truncated, Cancelled or the sink's error. Progress
// reports add up to packedSize when it succeeds.
Status decodeMember(Method m, ByteSource& in, uint64_t packedSize, uint64_t originalSize,
                    ByteSink& out, const ProgressFn& progress = {});

}  // namespace lzh
