// test_bytes.h - generated inputs for the compressing tests, the same bytes
// on every run for a given seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace lzh_test {

// Noise: next to no matches.
std::vector<uint8_t> randomBytes(size_t n, uint32_t seed);

// Words drawn from `words`: text-like, with matches of every length.
std::vector<uint8_t> pseudoText(size_t n, uint32_t seed, std::initializer_list<const char*> words);

}  // namespace lzh_test
