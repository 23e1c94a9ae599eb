// fuzz_roundtrip.cpp - libFuzzer target: what the encoder writes, the decoder
// gives back, byte for byte, at every method and level.
//
// Input: one byte that picks the method and level (36 pairs), one byte that
// picks how far the data is stretched, then the data. Stretching tiles the data
// with one byte changed per tile up to 128 KiB, so that matches reach across
// every window (4, 8, 32 and 64 KiB), break, and blocks fill up, which a
// short input alone never does. Any difference aborts, and so does a CRC or a size
// that the encoder reports wrongly.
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
constexpr int kLevels = lzh::kMaxLevel - lzh::kMinLevel + 1;
constexpr size_t kBlockPairs = std::size(kBlockMethods) * kLevels;

// The block methods' 27 pairs, method fastest, then -lh1-'s 9 levels: each
// seed keeps the pair it was made for.
lzh::EncodeOptions optionsOf(uint8_t b) {
    const size_t pick = b % (kBlockPairs + kLevels);
    lzh::EncodeOptions o;
    if (pick < kBlockPairs) {
        o.method = kBlockMethods[pick % std::size(kBlockMethods)];
        o.level = lzh::kMinLevel + static_cast<int>(pick / std::size(kBlockMethods));
    } else {
        o.method = lzh::Method::Lh1;
        o.level = lzh::kMinLevel + static_cast<int>(pick - kBlockPairs);
    }
    return o;
}
constexpr size_t kTileStep = 16 << 10;  // stretch k: k * 16 KiB, k = 0..8
constexpr size_t kMaxStretch = 8;

std::vector<uint8_t> stretched(std::span<const uint8_t> data, size_t k) {
    std::vector<uint8_t> out(data.begin(), data.end());
    if (k == 0 || data.empty()) return out;
    const size_t want = k * kTileStep;
    for (size_t tile = 1; out.size() < want; ++tile) {
        const size_t start = out.size();
        out.insert(out.end(), data.begin(), data.end());
        out[start + tile % data.size()] ^= static_cast<uint8_t>(tile);
    }
    out.resize(want);
    return out;
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const lzh::EncodeOptions options = optionsOf(data[0]);
    const std::vector<uint8_t> input =
        stretched(std::span(data + 2, size - 2), data[1] % (kMaxStretch + 1));

    lzh::MemorySource source(input);
    lzh::MemorySink packed;
    auto encoded = lzh::encodeStream(source, packed, options);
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
