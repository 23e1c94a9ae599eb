// flat_decode.cpp - chunks, flushing, progress and the member's end for every flat-window method.
#include "lzh/decode/flat_decode.h"

namespace lzh {

Status decodeFlat(BitReader& br, OutputWindow& win, uint64_t originalSize,
                  const ProgressFn& progress, FlatCodec& codec) {
    // More than one chunk: a member end beyond it is as good as none.
    constexpr uint64_t kChunkRoom = 2 * OutputWindow::kChunk;
    const size_t flushPoint = win.flushPoint();
    uint64_t left = originalSize;
    uint64_t reported = 0;
    while (left > 0) {
        FlatRun run{win.data(), win.pos, 0, 0};
        run.end = run.pos + static_cast<size_t>(std::min<uint64_t>(left, kChunkRoom));
        run.limit = std::min(run.end, flushPoint);
        Status s = codec.fill(br, run);
        left -= run.pos - win.pos;
        win.pos = run.pos;
        if (!s) {
            // Garbage decoded from the zeros past the end is the end's fault.
            if (s.error().kind == ErrorKind::CorruptData)
                if (Status f = br.finish(); !f) return f;
            return s;
        }
        if (win.pos >= flushPoint) {
            if (auto f = win.flush(); !f) return f;
            if (br.exhausted()) return br.finish();
            uint64_t taken = br.bytesTaken();
            if (!reportProgress(progress, taken - reported)) return cancelled();
            reported = taken;
        }
        if (br.exhausted()) break;
    }
    if (auto s = br.finish(); !s) return s;
    if (auto s = win.flush(); !s) return s;
    if (left != 0) return truncated(Fault::PackedDataRunsOut);
    if (!reportProgress(progress, br.bytesTaken() - reported)) return cancelled();
    return {};
}

}  // namespace lzh
