// test_roundtrip_codec.cpp - encodeStream output decoded by our own decoder,
// for every method and parse kind, on inputs chosen to reach the encoder's
// edges: single-symbol tables (the "n = 0" forms), literal-only blocks,
// matches at exactly the window distance, many blocks, and the first bytes of
// the stream (the decoder refuses a match that reaches before the data start).
// Also the encoder's errors: bad options, a failing sink, a cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lzh/common/byte_io.h"
#include "lzh/common/crc16.h"
#include "lzh/decode/decoder.h"
#include "lzh/encode/encoder.h"
#include "test_bytes.h"
#include "text/error_detail.h"

namespace {

using lzh::Method;

using lzh_test::randomBytes;

std::vector<uint8_t> pseudoText(size_t n, uint32_t seed) {
    return lzh_test::pseudoText(n, seed,
                                {"the ", "archive ", "LZH ", "member ", "header ", "\n", "compress",
                                 "ion ", "of ", "data, ", "窓 ", "and "});
}

// A random block, then the same block again: the only matches are at distance
// `distance`, which the encoder must use up to the window and not beyond.
std::vector<uint8_t> repeatAt(size_t distance, size_t copies) {
    auto block = randomBytes(distance, 7);
    std::vector<uint8_t> v;
    for (size_t i = 0; i < copies; ++i) v.insert(v.end(), block.begin(), block.end());
    return v;
}

// Runs of one byte from 1 to 300 long, of changing bytes: every match length
// up to -lh1-'s 60 and -lh5-'s 256, and the lengths past them.
std::vector<uint8_t> runs() {
    std::vector<uint8_t> v;
    for (size_t n = 1; n <= 300; ++n) v.insert(v.end(), n, static_cast<uint8_t>(n * 7));
    return v;
}

struct Input {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<Input> inputs() {
    std::vector<uint8_t> allBytes;
    for (int r = 0; r < 64; ++r)
        for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<uint8_t>(b * (r + 1)));
    return {
        {"empty", {}},
        {"one_byte", {'x'}},
        {"two_bytes", {'x', 'y'}},
        {"three_same", {'a', 'a', 'a'}},
        {"spaces_first", std::vector<uint8_t>(300, ' ')},
        {"zeros_1MiB", std::vector<uint8_t>(1 << 20, 0)},
        {"random_64KiB", randomBytes(1 << 16, 1)},
        {"text_300KiB", pseudoText(300 << 10, 2)},
        {"all_byte_values", allBytes},
        {"text_4095", pseudoText(4095, 3)},
        {"text_4096", pseudoText(4096, 3)},
        {"text_4097", pseudoText(4097, 3)},
        {"runs", runs()},
        {"repeat_at_4KiB", repeatAt(4096, 3)},
        {"repeat_past_4KiB", repeatAt(4097, 2)},
        {"repeat_at_8KiB", repeatAt(8192, 3)},
        {"repeat_at_32KiB", repeatAt(32768, 3)},
        {"repeat_at_64KiB", repeatAt(65536, 3)},
        {"repeat_past_64KiB", repeatAt(65537, 2)},
    };
}

std::vector<uint8_t> roundTrip(const std::vector<uint8_t>& input, Method m, int level,
                               uint64_t* packed = nullptr) {
    lzh::MemorySource src(input);
    lzh::MemorySink packedSink;
    auto r = lzh::encodeStream(src, packedSink, {m, level});
    EXPECT_TRUE(r.hasValue()) << (r ? "" : text::errorDetail(r.error()));
    if (!r) return {};
    EXPECT_EQ(r->inputBytes, input.size());
    EXPECT_EQ(r->outputBytes, packedSink.bytes.size());
    EXPECT_EQ(r->crc, lzh::crc16(input.data(), input.size()));
    if (packed) *packed = r->outputBytes;

    lzh::MemorySource in(packedSink.bytes);
    lzh::MemorySink out;
    auto s = lzh::decodeMember(m, in, packedSink.bytes.size(), input.size(), out);
    EXPECT_TRUE(s.isOk()) << (s ? "" : text::errorDetail(s.error()));
    return out.bytes;
}

struct Combo {
    Method method;
    int level;
};

class EncodeRoundTrip : public ::testing::TestWithParam<Combo> {};

TEST_P(EncodeRoundTrip, EveryInputComesBackExactly) {
    for (const auto& in : inputs()) {
        SCOPED_TRACE(in.name);
        EXPECT_EQ(roundTrip(in.bytes, GetParam().method, GetParam().level), in.bytes);
    }
}

// Levels 1 (greedy), 3 and 6 (lazy), 7 and 9 (cost-driven; -lh5- and up in
// one and two passes).
INSTANTIATE_TEST_SUITE_P(
    MethodsAndLevels, EncodeRoundTrip,
    ::testing::Values(Combo{Method::Lh1, 1}, Combo{Method::Lh1, 3}, Combo{Method::Lh1, 6},
                      Combo{Method::Lh1, 7}, Combo{Method::Lh1, 9}, Combo{Method::Lh5, 1},
                      Combo{Method::Lh5, 6}, Combo{Method::Lh5, 9}, Combo{Method::Lh6, 3},
                      Combo{Method::Lh6, 7}, Combo{Method::Lh7, 1}, Combo{Method::Lh7, 6},
                      Combo{Method::Lh7, 7}, Combo{Method::Lh7, 9}),
    [](const auto& p) {
        const std::string_view id = lzh::methodId(p.param.method);
        return std::string(id.substr(1, 3)) + "_level" + std::to_string(p.param.level);
    });

// The expected size only sizes buffers: too small (the input grows past it),
// too large or exact, the stream decodes; not too small, and with the whole
// input in one buffer, it is the very stream an unknown size gives.
TEST(EncodeStream, ExpectedSizeChangesNoByteOfTheStream) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool fitsOneBuffer;  // within the window plus the read-ahead
    };
    const Case cases[] = {{"text_300KiB", pseudoText(300 << 10, 5), true},
                          {"text_1300KiB", pseudoText(1300 << 10, 6), false}};
    for (const Combo c : {Combo{Method::Lh1, 6}, Combo{Method::Lh1, 9}, Combo{Method::Lh5, 6},
                          Combo{Method::Lh7, 7}})
        for (const auto& in : cases) {
            auto encode = [&](uint64_t expected) {
                lzh::MemorySource src(in.bytes);
                lzh::MemorySink sink;
                lzh::InputShape shape;
                shape.expectedSize = expected;
                auto r = lzh::encodeStream(src, sink, {c.method, c.level}, {}, shape);
                EXPECT_TRUE(r.hasValue());
                return sink.bytes;
            };
            const auto unknown = encode(0);
            const uint64_t n = in.bytes.size();
            for (uint64_t expected : {n, uint64_t{1}, n / 3, n * 4}) {
                SCOPED_TRACE(std::string(in.name) + " level " + std::to_string(c.level) +
                             " expected " + std::to_string(expected));
                const auto packed = encode(expected);
                lzh::MemorySource ps(packed);
                lzh::MemorySink out;
                ASSERT_TRUE(lzh::decodeMember(c.method, ps, packed.size(), n, out).isOk());
                EXPECT_TRUE(out.bytes == in.bytes);
                if (in.fitsOneBuffer && expected >= n) {
                    EXPECT_TRUE(packed == unknown);
                }
            }
        }
}

TEST(EncodeStream, CompressesWhatRepeatsAndUsesTheLargerWindow) {
    // A repeat 20 KiB back is out of -lh5-'s 8 KiB window but inside -lh6-'s.
    auto data = repeatAt(20000, 4);
    uint64_t lh5 = 0, lh6 = 0;
    roundTrip(data, Method::Lh5, 6, &lh5);
    roundTrip(data, Method::Lh6, 6, &lh6);
    EXPECT_GT(lh5, data.size() * 9 / 10);
    EXPECT_LT(lh6, data.size() / 3);
}

// -lh1- reaches back 4096 bytes and not one more, at every kind of parse.
TEST(EncodeStream, Lh1MatchesReachExactlyItsWindow) {
    const auto at = repeatAt(4096, 8), past = repeatAt(4097, 8);
    for (int level : {1, 6, 9}) {
        SCOPED_TRACE(level);
        uint64_t packedAt = 0, packedPast = 0;
        EXPECT_EQ(roundTrip(at, Method::Lh1, level, &packedAt), at);
        EXPECT_EQ(roundTrip(past, Method::Lh1, level, &packedPast), past);
        EXPECT_LT(packedAt, at.size() / 3);
        EXPECT_GT(packedPast, past.size() * 9 / 10);
    }
}

TEST(EncodeStream, RefusesMethodsAndLevelsItCannotDo) {
    std::vector<uint8_t> data(10, 'a');
    for (auto opt : {lzh::EncodeOptions{Method::Lh0, 6}, lzh::EncodeOptions{Method::Lh4, 6},
                     lzh::EncodeOptions{Method::Pm2, 6}, lzh::EncodeOptions{Method::Lh5, 0},
                     lzh::EncodeOptions{Method::Lh1, 10}, lzh::EncodeOptions{Method::Lh5, 10}}) {
        lzh::MemorySource src(data);
        lzh::MemorySink out;
        auto r = lzh::encodeStream(src, out, opt);
        ASSERT_FALSE(r.hasValue());
        EXPECT_EQ(r.error().kind, lzh::ErrorKind::InvalidArgument);
    }
}

// An adaptive code cannot go on from a stream encoded apart: -lh1- takes no
// history rather than write a stream no reader could follow.
TEST(EncodeStream, Lh1TakesNoHistory) {
    const auto history = pseudoText(5000, 8), data = pseudoText(5000, 9);
    lzh::MemorySource src(data);
    lzh::MemorySink out;
    lzh::InputShape shape;
    shape.history = history;
    auto r = lzh::encodeStream(src, out, {Method::Lh1, 6}, {}, shape);
    ASSERT_FALSE(r.hasValue());
    EXPECT_EQ(r.error().kind, lzh::ErrorKind::InvalidArgument);
    EXPECT_EQ(r.error().fault, lzh::Fault::MethodNotInParts);
    EXPECT_TRUE(out.bytes.empty());
}

class FailingSink final : public lzh::ByteSink {
  public:
    lzh::Status write(const uint8_t*, size_t n) override {
        if ((written += n) > 1000) return lzh::ioError(lzh::IoStep::Write, ENOSPC);
        return {};
    }
    size_t written = 0;
};

TEST(EncodeStream, StopsAtTheFirstSinkError) {
    auto data = randomBytes(1 << 20, 3);
    lzh::MemorySource src(data);
    FailingSink sink;
    auto r = lzh::encodeStream(src, sink, {Method::Lh5, 6});
    ASSERT_FALSE(r.hasValue());
    EXPECT_EQ(r.error().kind, lzh::ErrorKind::Io);
    EXPECT_EQ(r.error().sysErrno, ENOSPC);
}

TEST(EncodeStream, ProgressCountsTheInputAndCanCancel) {
    auto data = pseudoText(3 << 20, 4);
    {
        lzh::MemorySource src(data);
        lzh::MemorySink out;
        uint64_t seen = 0;
        auto r = lzh::encodeStream(src, out, {Method::Lh5, 6}, [&](uint64_t d) {
            seen += d;
            return true;
        });
        ASSERT_TRUE(r.hasValue());
        EXPECT_EQ(seen, data.size());
    }
    for (int level : {6, 7}) {
        lzh::MemorySource src(data);
        lzh::MemorySink out;
        auto r = lzh::encodeStream(src, out, {Method::Lh7, level}, [](uint64_t) { return false; });
        ASSERT_FALSE(r.hasValue());
        EXPECT_EQ(r.error().kind, lzh::ErrorKind::Cancelled);
    }
}

}  // namespace
