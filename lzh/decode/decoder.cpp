// decoder.cpp - runs the method's decoder on the member's bytes alone.
#include "lzh/decode/decoder.h"

#include <algorithm>

namespace lzh {

Status decodeMember(Method m, ByteSource& in, uint64_t packedSize, uint64_t originalSize,
                    ByteSink& out, const ProgressFn& progress) {
    const MethodRow& row = methodRow(m);
    LimitedSource data(in, packedSize);
    if (!progress) return row.decode(row, data, originalSize, out, progress);
    // A decoder reports what its reader has taken in, which at the end is short
    // of the member by what it buffered or never needed (and may pass it by
    // the zeros fed after the end): the reports here add up to packedSize.
    uint64_t told = 0;
    ProgressFn counted = [&](uint64_t delta) {
        delta = std::min(delta, packedSize - told);
        told += delta;
        return progress(delta);
    };
    Status s = row.decode(row, data, originalSize, out, counted);
    if (s && told < packedSize && !progress(packedSize - told)) return cancelled();
    return s;
}

}  // namespace lzh
