// fuzz_roundtrip.cpp - libFuzzer target: what the encoder writes, the decoder
// gives back, byte for byte, at every method and level.
//
// Input: one byte that picks the method and level (36 pairs), one byte that
// picks the input's shape, then the data. Each input runs one method at one
// level and costs one encoding of a few KiB at most, unless its shape reaches
// across the method's window; the fuzzer's corpus spreads over the pairs.
// The shape byte:
//   bits 0-3  0-13: the data as it is
//             14: the data tiled to (bits 4-5 + 1) * 512 bytes, one byte
//                 changed per tile, so that long matches break and blocks end
//             15: the data, noise, then the data again, the second copy
//                 (bits 4-5) - 2 bytes from 8 KiB after the first (-lh1-:
//                 4 KiB), or with bit 6 from the method's own window size:
//                 matches at the window's very edge (8 KiB is -lh5-'s window,
//                 and far inside the others'). Noise costs the least to search of
//                 anything that long; still, a whole -lh7- window is 64 KiB
//                 to encode, ten times any other input, so only one value in
//                 32 takes it, and the noise is the same for every input.
//   bit 7     the size is not told to the encoder (its buffers then start at
//             their full size, as for a stream of unknown length)
// Any difference aborts, and so does a CRC or a size that the encoder reports
// wrongly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/crc16.h"
#include "lzh/decode/decoder.h"
#include "lzh/encode/encoder.h"

namespace {

constexpr lzh::Method kBlockMethods[] = {lzh::Method::Lh5, lzh::Method::Lh6, lzh::Method::Lh7};
constexpr size_t kBlockWindows[] = {8 << 10, 32 << 10, 64 << 10};
constexpr size_t kLh1Window = 4 << 10;
constexpr int kLevels = lzh::kMaxLevel - lzh::kMinLevel + 1;
constexpr size_t kBlockPairs = std::size(kBlockMethods) * kLevels;

struct Pick {
    lzh::EncodeOptions options;
    size_t window;
};

// The block methods' 27 pairs, method fastest, then -lh1-'s 9 levels: each
// seed keeps the pair it was made for.
Pick pickOf(uint8_t b) {
    const size_t pick = b % (kBlockPairs + kLevels);
    Pick p;
    if (pick < kBlockPairs) {
        p.options.method = kBlockMethods[pick % std::size(kBlockMethods)];
        p.options.level = lzh::kMinLevel + static_cast<int>(pick / std::size(kBlockMethods));
        p.window = kBlockWindows[pick % std::size(kBlockMethods)];
    } else {
        p.options.method = lzh::Method::Lh1;
        p.options.level = lzh::kMinLevel + static_cast<int>(pick - kBlockPairs);
        p.window = kLh1Window;
    }
    return p;
}

constexpr size_t kTileStep = 512;
constexpr int kEdgeSlack = 2;

std::vector<uint8_t> tiled(std::span<const uint8_t> data, size_t want) {
    std::vector<uint8_t> out(data.begin(), data.end());
    for (size_t tile = 1; out.size() < want; ++tile) {
        const size_t start = out.size();
        out.insert(out.end(), data.begin(), data.end());
        out[start + tile % data.size()] ^= static_cast<uint8_t>(tile);
    }
    out.resize(want);
    return out;
}

// `data`, noise, `data`: the second copy at `distance` from the first.
std::vector<uint8_t> acrossTheWindow(std::span<const uint8_t> data, size_t distance) {
    std::vector<uint8_t> out(data.begin(), data.end());
    uint32_t state = 0x2545F491u;
    while (out.size() < distance) {
        state ^= state << 13;  // xorshift32: no match longer than chance
        state ^= state >> 17;
        state ^= state << 5;
        out.push_back(static_cast<uint8_t>(state >> 24));
    }
    out.resize(distance);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Where the second copy of the data goes: 8 KiB, or the method's whole
// window with bit 6 (-lh1-'s 4 KiB either way).
constexpr size_t kNearWindow = 8 << 10;

std::vector<uint8_t> shaped(std::span<const uint8_t> data, uint8_t shape, size_t window) {
    if (data.empty()) return {};
    const size_t variant = (shape >> 4) & 3;
    switch (shape & 15) {
        case 14:
            return tiled(data, (variant + 1) * kTileStep);
        case 15: {
            const size_t distance = (shape & 0x40) ? window : std::min(window, kNearWindow);
            return acrossTheWindow(data, distance + variant - kEdgeSlack);
        }
        default:
            return {data.begin(), data.end()};
    }
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Pick pick = pickOf(data[0]);
    const lzh::EncodeOptions& options = pick.options;
    const uint8_t shape = data[1];
    const std::vector<uint8_t> input = shaped(std::span(data + 2, size - 2), shape, pick.window);
    lzh::InputShape told;
    if (!(shape & 0x80)) told.expectedSize = input.size();

    lzh::MemorySource source(input);
    lzh::MemorySink packed;
    auto encoded = lzh::encodeStream(source, packed, options, {}, told);
    check(static_cast<bool>(encoded));  // memory in, memory out: nothing may fail
    check(encoded->inputBytes == input.size());
    check(encoded->outputBytes == packed.bytes.size());
    check(encoded->crc == lzh::crc16(input.data(), input.size()));

    lzh::MemorySource back(packed.bytes);
    lzh::MemorySink unpacked;
    check(lzh::decodeMember(options.method, back, packed.bytes.size(), input.size(), unpacked)
              .isOk());
    check(unpacked.bytes == input);
    return 0;
}
