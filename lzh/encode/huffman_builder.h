// huffman_builder.h - length-limited canonical Huffman codes for the encoder.
//
// LZH readers (libarchive, LHa for UNIX) accept only complete codes, so the
// lengths always satisfy sum(2^-len) == 1 exactly, and no length exceeds 16.
// A table with fewer than two used symbols has no code at all: the block writer
// sends it in the "n = 0, single value" form instead.
#pragma once

#include <cstdint>
#include <span>

namespace lzh {

// Code lengths for `freq` (lengths[i] = 0 for unused symbols), each at most
// `maxLength`. Returns the number of used symbols; when that is below two,
// every length is 0. `lengths` must be as long as `freq`.
int buildHuffmanLengths(std::span<const uint32_t> freq, int maxLength, std::span<uint8_t> lengths);

}  // namespace lzh
