// incompressible_probe.cpp - samples compressed on their own, to a null sink.
#include "lzh/encode/incompressible_probe.h"

#include <vector>

namespace lzh {
namespace {

// Twice the largest window (-lh7-, 64 KiB).
constexpr uint64_t kProbeSize = uint64_t{128} << 10;
// One sample per MiB: an eighth of the file compressed at most, to spare the rest.
constexpr uint64_t kProbeStride = uint64_t{1} << 20;
// A sample that saves under 1/64 (1.6 %) of itself is data already compressed.
constexpr uint64_t kProbeMargin = 64;

}  // namespace

Expected<bool> looksIncompressible(FileSource& src, const EncodeOptions& encode,
                                   const ProgressFn& progress) {
    const uint64_t size = src.size();
    if (size < kProbeStride) return false;
    std::vector<uint8_t> sample(kProbeSize);
    for (uint64_t at = 0;; at += kProbeStride) {
        if (!reportProgress(progress, 0)) return cancelled();
        const bool last = at + kProbeSize >= size;
        if (last) at = size - kProbeSize;
        if (auto s = src.seek(at); !s) return std::move(s).error();
        size_t got = 0;
        while (got < sample.size()) {
            auto n = src.read(sample.data() + got, sample.size() - got);
            if (!n) return std::move(n).error();
            if (*n == 0) return false;  // shorter than its size said: let the full pass decide
            got += *n;
        }
        MemorySource in(sample);
        NullSink out;
        auto r = encodeStream(in, out, encode, {});
        if (!r) return std::move(r).error();
        if (r->outputBytes + kProbeSize / kProbeMargin <= kProbeSize) return false;
        if (last) return true;
    }
}

}  // namespace lzh
