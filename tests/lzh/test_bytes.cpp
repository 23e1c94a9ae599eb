// test_bytes.cpp - generated inputs for the compressing tests.
#include "test_bytes.h"

#include <random>
#include <string>

namespace lzh_test {

// Builds test input from a seeded mt19937, whose sequence the C++ standard fixes, and returns
// exactly `n` bytes.
std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

std::vector<uint8_t> pseudoText(size_t n, uint32_t seed, std::initializer_list<const char*> words) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v;
    while (v.size() < n) {
        // `words` must hold at least one non-empty word, or the modulo divides by zero or the loop
        // never ends.
        const char* w = words.begin()[rng() % words.size()];
        v.insert(v.end(), w, w + std::char_traits<char>::length(w));
    }
    v.resize(n);
    return v;
}

}  // namespace lzh_test
