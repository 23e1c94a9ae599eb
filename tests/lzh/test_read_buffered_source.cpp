// test_read_buffered_source.cpp - the read buffer in front of an archive gives
// exactly the bytes of the source at every offset: reads inside the buffer,
// across its end, large ones past it, seeks back into it and past the end.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lzh/common/buffered_source.h"

namespace {

TEST(BufferedSource, EveryReadGivesTheSourcesBytes) {
    std::vector<uint8_t> bytes(600 * 1024 + 7);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
    struct Step {
        uint64_t at;
        size_t n;
    };
    const Step steps[] = {
        {0, 1},
        {1, 21},
        {22, 300},
        {5, 10},               // within the first fill
        {131000, 4000},        // across the buffer's end
        {131072 - 3, 100000},  // large: straight through
        {200000, 40000},       // middle-sized
        {199999, 2},
        {bytes.size() - 5, 64},  // back, then the end
        {bytes.size(), 10},
        {bytes.size() + 100, 1},  // past it
        {300000, 131072 * 2},     // larger than the buffer
    };
    lzh::BufferedSource src(std::make_unique<lzh::MemorySource>(bytes));
    EXPECT_EQ(src.size(), bytes.size());
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "at " << s.at << ", " << s.n << " bytes");
        ASSERT_TRUE(src.seek(s.at));
        std::vector<uint8_t> got(s.n);
        auto n = src.read(got.data(), got.size());
        ASSERT_TRUE(n);
        size_t want = s.at >= bytes.size() ? 0 : std::min<size_t>(s.n, bytes.size() - s.at);
        ASSERT_EQ(*n, want);
        got.resize(*n);
        EXPECT_EQ(got, std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(s.at),
                                            bytes.begin() + static_cast<ptrdiff_t>(s.at + want)));
        EXPECT_EQ(src.tell(), s.at + want);
    }
}

}  // namespace
