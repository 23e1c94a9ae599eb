// lh_segment_decoder.h - one segment of an -lh5-..-lh7- member in parts,
// decoded without the window before it, and the rest of a member from a
// segment's start.
//
// A segment (format/part_index.h) starts on a block boundary, so its bits
// decode on their own but for one thing: matches reach back into the window
// the segments before it leave, which no one has while segments decode at
// once. So a segment decodes into 16-bit values, each a byte or "byte i of
// the window before me"; in text such references are copied on and on, to the
// segment's end. Once the window before is known, the segment's own last
// window follows from it at once (tailAfter(), a window's worth of work, the
// only step that must wait for the segment before), and its bytes (resolve())
// can be made on any thread. Each segment checks that it ends exactly where
// the next one starts, between two blocks, so a damaged index shows as a
// failed segment, never as wrong bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/format/method_table.h"

namespace lzh {

// The storage of a decoded segment, handed from one to the next: a buffer
// freshly allocated for every segment cost a fifth of the time in page faults.
struct SegmentRoom {
    std::vector<uint16_t> narrow;
    std::vector<uint32_t> wide;
};

class DecodedSegment {
  public:
    // The window a segment's matches can reach back into (every distance the
    // method's position code can name).
    static size_t windowFor(const LhParams& params);
    // Memory a segment takes per output byte while it is decoded.
    static size_t bytesPerValue(const LhParams& params) {
        return 256 + windowFor(params) <= 0x10000 ? sizeof(uint16_t) : sizeof(uint32_t);
    }

    uint64_t size() const { return size_; }

    // `before` is the output before the segment (its last windowFor() bytes
    // at least, or all of it when shorter: spaces stand before the start).
    // The last windowFor() bytes of the output up to the segment's end.
    std::vector<uint8_t> tailAfter(std::span<const uint8_t> before) const;
    // Makes the segment's bytes, in the values' place; returns their CRC-16.
    // Once: after it only bytes() and release() are left.
    uint16_t resolve(std::span<const uint8_t> before);
    // The bytes, after resolve().
    std::span<const uint8_t> bytes() const {
        const void* at =
            wide_ ? static_cast<const void*>(wideValues_.data()) : narrowValues_.data();
        return {static_cast<const uint8_t*>(at) + (known_ ? window_ : 0),
                static_cast<size_t>(size_)};
    }
    // Its storage, for the next segment; the segment is empty then.
    SegmentRoom release() { return {std::move(narrowValues_), std::move(wideValues_)}; }

  private:
    template <class V>
    friend Expected<DecodedSegment> decodeAs(const LhParams&, std::span<const uint8_t>, unsigned,
                                             uint64_t, bool, uint64_t, SegmentRoom,
                                             const std::span<const uint8_t>*);
    // Byte for each value: itself below 256, else from the window before.
    std::vector<uint8_t> valueMap(std::span<const uint8_t> before) const;
    template <class V>
    std::vector<V>& values() {
        if constexpr (sizeof(V) == sizeof(uint16_t))
            return narrowValues_;
        else
            return wideValues_;
    }
    template <class V>
    void tailInto(const std::vector<uint8_t>& map, std::vector<uint8_t>& tail) const;
    template <class V>
    uint16_t resolveAs(const std::vector<uint8_t>& map);

    size_t window_ = 0;
    uint64_t size_ = 0;
    // Decoded as bytes, the window before known (decodeLhSegmentAfter()):
    // the window, then the segment's bytes, in narrowValues_' storage.
    bool known_ = false;
    // window_ placeholders, then the segment; then its bytes, in place. 16
    // bits a value where they hold a placeholder for every byte of the window.
    bool wide_ = false;
    std::vector<uint16_t> narrowValues_;
    std::vector<uint32_t> wideValues_;
};

// Decodes `size` bytes from `data`, a segment's bytes whose first `skipBits`
// bits belong to the segment before. Unless `last`, the segment must end
// between two blocks exactly `endBit` bits into `data`; the last one ends as
// a member does. CorruptData or Truncated when the bits say otherwise. The
// segment keeps `room` for its values and bytes.
Expected<DecodedSegment> decodeLhSegment(const LhParams& params, std::span<const uint8_t> data,
                                         unsigned skipBits, uint64_t endBit, bool last,
                                         uint64_t size, SegmentRoom room = {});

// As decodeLhSegment(), for a segment whose window before is known, `before`
// (the member's first: nothing), straight into bytes: about half the work.
Expected<DecodedSegment> decodeLhSegmentAfter(const LhParams& params, std::span<const uint8_t> data,
                                              unsigned skipBits, uint64_t endBit, bool last,
                                              uint64_t size, std::span<const uint8_t> before,
                                              SegmentRoom room = {});

// Decodes the rest of a member from a segment's start: `in` from its first
// byte, whose first `skipBits` bits are skipped, with `before` the output so
// far (its last window is enough), into exactly `size` bytes, as decodeLh()
// does from the member's start.
Status decodeLhFrom(const LhParams& params, ByteSource& in, unsigned skipBits,
                    std::span<const uint8_t> before, uint64_t size, ByteSink& out,
                    const ProgressFn& progress);

}  // namespace lzh
