// pm2_decoder.cpp - -pm2-: one prefix code names either a literal class
// (symbols 0-7: a rank in the recency list, see pm_recent_bytes.h) or a match
// class (8 and up), whose length and distance follow; a second code gives the
// width of a match's distance.
//
// The codes are sent at the start and again at fixed points of the output
// (1, 2 and 4 KiB, then every 4 KiB); early on the distance code has fewer
// widths, since nothing farther back exists yet. From 4 KiB on a flag bit
// says whether new codes follow at all. Reading them before the first item
// after such a point matches the format, as no bits lie between.
#include "lzh/decode/pm2_decoder.h"

#include <array>
#include <memory>

#include "lzh/decode/flat_decode.h"
#include "lzh/decode/pm_recent_bytes.h"
#include "lzh/decode/small_prefix_code.h"

namespace lzh {
namespace {

constexpr size_t kWindow = 8192;
constexpr unsigned kLiteralClasses = 8;
constexpr unsigned kMaxDistanceWidths = 8;

// A class's values are `base` plus `bits` raw bits.
struct Span {
    uint16_t base;
    uint8_t bits;
};

constexpr std::array<Span, kLiteralClasses> kRankSpans{
    {{0, 3}, {8, 3}, {16, 4}, {32, 5}, {64, 5}, {96, 5}, {128, 6}, {192, 6}}};

// Match classes 0-14 are lengths 2-16 outright; 15 and up read a span.
constexpr unsigned kShortMatchClasses = 15;
constexpr std::array<Span, 6> kLengthSpans{
    {{17, 3}, {25, 3}, {33, 5}, {65, 6}, {129, 7}, {256, 0}}};
// Match class 0 has a 6-bit distance; 1-19 take a width from the distance
// code; 20 and up copy from distance 1.
constexpr unsigned kFarClassesFrom = 20;

class Pm2Codec {
  public:
    Expected<FlatItem> next(BitReader& br, uint64_t produced) {
        if (produced >= nextCodes_)
            if (Status s = readCodes(br); !s) return std::move(s).error();
        auto sym = symbols_.decode(br);
        if (!sym) return std::move(sym).error();
        if (*sym < kLiteralClasses) {
            const Span& s = kRankSpans[*sym];
            uint32_t rank = s.base + br.read(s.bits);
            return literalItem(recent_.atRank(static_cast<uint8_t>(rank)));
        }
        const unsigned cls = *sym - kLiteralClasses;
        size_t len;
        if (cls < kShortMatchClasses) {
            len = cls + 2;
        } else {
            if (cls - kShortMatchClasses >= kLengthSpans.size())
                return corrupt(Fault::MatchKindOverLengthKinds);
            const Span& s = kLengthSpans[cls - kShortMatchClasses];
            len = s.base + br.read(s.bits);
        }
        size_t offset = 0;
        if (cls == 0) {
            offset = br.read(6);
        } else if (cls < kFarClassesFrom) {
            auto w = widths_.decode(br);
            if (!w) return std::move(w).error();
            if (*w == 0) {
                offset = br.read(6);
            } else {
                unsigned bits = *w + 5u;
                offset = (size_t{1} << bits) + br.read(bits);
            }
        }
        return matchItem(len, offset + 1);
    }

    void emitted(const uint8_t* p, size_t n) { recent_.use(p, n); }

  private:
    // Stage 0 opens the stream; each later stage is one of the fixed points.
    Status readCodes(BitReader& br) {
        switch (stage_) {
            case 0:
                br.read(1);  // unused
                if (Status s = readSymbolCode(br); !s) return s;
                if (Status s = readWidthCode(br, 5); !s) return s;
                nextCodes_ = 1024;
                break;
            case 1:
                if (Status s = readWidthCode(br, 6); !s) return s;
                nextCodes_ = 2048;
                break;
            case 2:
                if (Status s = readWidthCode(br, 7); !s) return s;
                nextCodes_ = 4096;
                break;
            case 3:
                if (br.read(1))
                    if (Status s = readSymbolCode(br); !s) return s;
                if (Status s = readWidthCode(br, kMaxDistanceWidths); !s) return s;
                nextCodes_ = 8192;
                break;
            default:
                if (br.read(1)) {
                    if (Status s = readSymbolCode(br); !s) return s;
                    if (Status s = readWidthCode(br, kMaxDistanceWidths); !s) return s;
                }
                nextCodes_ += 4096;
                break;
        }
        if (stage_ < 4) ++stage_;
        return {};
    }

    // A count of symbols (5 bits) and a shortest length (3 bits); 0 as the
    // shortest means the one symbol count-1 needs no bits. Otherwise each
    // length is sent in `width` bits as 0 (unused) or shortest + value - 1.
    Status readSymbolCode(BitReader& br) {
        const uint32_t n = br.read(5);
        const uint32_t shortest = br.read(3);
        // Without match classes past 0 (fewer than 10 symbols, or only the
        // far class 20) no distance code is sent.
        needWidths_ = n >= kLiteralClasses + 2 &&
                      !(n == kLiteralClasses + kFarClassesFrom + 1 && shortest == 0);
        if (shortest == 0) {
            if (n == 0) return corrupt(Fault::SymbolCodeEmpty);
            symbols_.setSingle(static_cast<uint8_t>(n - 1));
            return {};
        }
        const unsigned width = br.read(3);
        std::array<uint8_t, 31> lengths{};
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t v = br.read(width);
            uint32_t len = v == 0 ? 0 : shortest + v - 1;
            if (len > SmallPrefixCode::kMaxLength) return corrupt(Fault::SymbolCodeOver32);
            lengths[i] = static_cast<uint8_t>(len);
        }
        return symbols_.set(std::span<const uint8_t>(lengths.data(), n));
    }

    // `count` 3-bit lengths; a code with one symbol needs no bits.
    Status readWidthCode(BitReader& br, unsigned count) {
        if (!needWidths_) return {};
        std::array<uint8_t, kMaxDistanceWidths> lengths{};
        unsigned used = 0;
        uint8_t last = 0;
        for (unsigned i = 0; i < count; ++i) {
            lengths[i] = static_cast<uint8_t>(br.read(3));
            if (lengths[i] != 0) {
                ++used;
                last = static_cast<uint8_t>(i);
            }
        }
        if (used == 1) {
            widths_.setSingle(last);
            return {};
        }
        return widths_.set(std::span<const uint8_t>(lengths.data(), count));
    }

    RecentBytes recent_;
    SmallPrefixCode symbols_;
    SmallPrefixCode widths_;  // until one is sent, every width is 0
    bool needWidths_ = false;
    unsigned stage_ = 0;
    uint64_t nextCodes_ = 0;
};

}  // namespace

Status decodePm2(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress) {
    BitReader br(in);
    OutputWindow win(kWindow, ' ', out);
    auto codec = std::make_unique<Pm2Codec>();
    return decodeFlatItems(br, win, originalSize, progress, *codec);
}

}  // namespace lzh
