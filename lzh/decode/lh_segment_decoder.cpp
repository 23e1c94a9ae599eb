// lh_segment_decoder.cpp - a segment in values; its bytes once the window
// before it is known.
#include "lzh/decode/lh_segment_decoder.h"

#include <algorithm>
#include <cstring>

#include "lzh/common/crc16.h"
#include "lzh/decode/lh_block_decoder.h"

namespace lzh {
namespace {

using detail::LhaItems;
using detail::LhItems;

// What a segment that does not end where the index says reports; the caller
// decodes the member from the last good segment on instead, so no one reads it.
Error notWhereIndexed() { return corrupt(Fault::None); }

}  // namespace

size_t DecodedSegment::windowFor(const LhParams& params) { return LhaItems::history(params); }

template <class V>
Expected<DecodedSegment> decodeAs(const LhParams& params, std::span<const uint8_t> data,
                                  unsigned skipBits, uint64_t endBit, bool last, uint64_t size,
                                  SegmentRoom room, const std::span<const uint8_t>* before) {
    DecodedSegment seg;
    seg.narrowValues_ = std::move(room.narrow);
    seg.wideValues_ = std::move(room.wide);
    seg.wide_ = sizeof(V) > sizeof(uint16_t);
    seg.known_ = sizeof(V) == 1;
    const size_t window = DecodedSegment::windowFor(params);
    seg.window_ = window;
    seg.size_ = size;
    // A segment before the last must end with an item of its own, not cut
    // short at its end as the member's end cuts the last one.
    const size_t end = window + static_cast<size_t>(size);
    const size_t cut = last ? end : end + kMaxMatch;

    MemorySource src(data);
    BitReader br(src);
    br.read(skipBits);
    LhItems<LhaItems> items(params, br);

    V* values;
    if constexpr (sizeof(V) == 1) {
        // The window before as OutputWindow holds it: spaces where it is short.
        std::vector<uint16_t>& store = seg.narrowValues_;
        store.resize((cut + LhItems<LhaItems>::kByteSlack + 1) / 2);
        values = reinterpret_cast<uint8_t*>(store.data());
        const size_t have = std::min(before->size(), window);
        std::memset(values, ' ', window - have);
        if (have > 0)  // an empty span may hold no pointer at all
            std::memcpy(values + window - have, before->data() + before->size() - have, have);
    } else {
        // 256 + i for byte i of the unknown window; the match copies carry them on.
        std::vector<V>& store = seg.values<V>();
        store.resize(cut + LhItems<LhaItems>::kValueSlack);
        values = store.data();
        for (size_t i = 0; i < window; ++i) values[i] = static_cast<V>(256 + i);
    }
    size_t pos = window;
    if (Status s = items.fillValues(br, values, pos, end, cut); !s) return std::move(s).error();
    if (last) {
        if (pos != end) return truncated(Fault::PackedDataRunsOut);
        if (Status s = br.finish(); !s) return std::move(s).error();
    } else if (pos != end || !items.betweenBlocks() || br.bitsConsumed() != endBit) {
        return notWhereIndexed();
    }
    return seg;
}

Expected<DecodedSegment> decodeLhSegment(const LhParams& params, std::span<const uint8_t> data,
                                         unsigned skipBits, uint64_t endBit, bool last,
                                         uint64_t size, SegmentRoom room) {
    if (DecodedSegment::bytesPerValue(params) == sizeof(uint16_t))
        return decodeAs<uint16_t>(params, data, skipBits, endBit, last, size, std::move(room),
                                  nullptr);
    return decodeAs<uint32_t>(params, data, skipBits, endBit, last, size, std::move(room), nullptr);
}

Expected<DecodedSegment> decodeLhSegmentAfter(const LhParams& params, std::span<const uint8_t> data,
                                              unsigned skipBits, uint64_t endBit, bool last,
                                              uint64_t size, std::span<const uint8_t> before,
                                              SegmentRoom room) {
    return decodeAs<uint8_t>(params, data, skipBits, endBit, last, size, std::move(room), &before);
}

std::vector<uint8_t> DecodedSegment::valueMap(std::span<const uint8_t> before) const {
    std::vector<uint8_t> map(256 + window_, ' ');
    for (size_t v = 0; v < 256; ++v) map[v] = static_cast<uint8_t>(v);
    const size_t have = std::min(before.size(), window_);
    std::copy(before.end() - static_cast<std::ptrdiff_t>(have), before.end(),
              map.end() - static_cast<std::ptrdiff_t>(have));
    return map;
}

template <class V>
void DecodedSegment::tailInto(const std::vector<uint8_t>& map, std::vector<uint8_t>& tail) const {
    const V* values = const_cast<DecodedSegment*>(this)->values<V>().data() + window_;
    const size_t n = static_cast<size_t>(size_);
    const size_t from = n - std::min(n, window_);
    tail.erase(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(n - from));
    for (size_t i = from; i < n; ++i) tail.push_back(map[values[i]]);
}

std::vector<uint8_t> DecodedSegment::tailAfter(std::span<const uint8_t> before) const {
    if (known_) {
        const auto* at = reinterpret_cast<const uint8_t*>(narrowValues_.data()) + size_;
        return {at, at + window_};
    }
    const std::vector<uint8_t> map = valueMap(before);
    // The window before, then the segment: its last window_ values.
    std::vector<uint8_t> tail(map.begin() + 256, map.end());
    if (wide_)
        tailInto<uint32_t>(map, tail);
    else
        tailInto<uint16_t>(map, tail);
    return tail;
}

template <class V>
uint16_t DecodedSegment::resolveAs(const std::vector<uint8_t>& map) {
    // Byte i goes where value i / sizeof(V) was: always behind the value read.
    // A few values at a time through a local copy, so that the compiler need
    // not reload each value after every byte stored.
    constexpr size_t kStep = 64;
    std::vector<V>& store = values<V>();
    const V* values = store.data() + window_;
    auto* bytes = reinterpret_cast<uint8_t*>(store.data());
    const uint8_t* m = map.data();
    const size_t n = static_cast<size_t>(size_);
    V chunk[kStep];
    for (size_t at = 0; at < n; at += kStep) {
        const size_t k = std::min(kStep, n - at);
        std::memcpy(chunk, values + at, k * sizeof(V));
        // Most chunks hold bytes only (every one, once the window before
        // has left the segment's own): those narrow in vector registers.
        if (k == kStep) {
            V any = 0;
            for (size_t i = 0; i < kStep; ++i) any |= chunk[i];
            if (any < 256) {
                for (size_t i = 0; i < kStep; ++i) bytes[at + i] = static_cast<uint8_t>(chunk[i]);
                continue;
            }
        }
        for (size_t i = 0; i < k; ++i) bytes[at + i] = m[chunk[i]];
    }
    return crc16(bytes, n);
}

uint16_t DecodedSegment::resolve(std::span<const uint8_t> before) {
    if (known_) return crc16(bytes().data(), bytes().size());
    const std::vector<uint8_t> map = valueMap(before);
    return wide_ ? resolveAs<uint32_t>(map) : resolveAs<uint16_t>(map);
}

Status decodeLhFrom(const LhParams& params, ByteSource& in, unsigned skipBits,
                    std::span<const uint8_t> before, uint64_t size, ByteSink& out,
                    const ProgressFn& progress) {
    BitReader br(in);
    br.read(skipBits);
    OutputWindow win(LhaItems::history(params), before, out);
    LhItems<LhaItems> items(params, br);
    return decodeFlat(br, win, size, progress, items);
}

}  // namespace lzh
