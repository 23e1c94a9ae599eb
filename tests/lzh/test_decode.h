// test_decode.h - one member's data decoded from memory into memory, for the
// decoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/decode/decoder.h"

namespace lzh_test {

struct Decoded {
    lzh::Status status;
    std::string out;
};

inline Decoded decode(lzh::Method m, const std::vector<uint8_t>& data, uint64_t originalSize) {
    lzh::MemorySource src(data);
    lzh::MemorySink sink;
    auto s = lzh::decodeMember(m, src, data.size(), originalSize, sink);
    return {std::move(s), std::string(sink.bytes.begin(), sink.bytes.end())};
}

}  // namespace lzh_test
