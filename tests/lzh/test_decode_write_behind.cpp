// test_decode_write_behind.cpp - the second thread a large member's writes go
// through: every byte arrives once and in order whatever the sizes written,
// the sink's first error comes back and stops the decoder, a decoder that
// gives up mid-way leaves nothing hanging, and a large member's CRC is still
// checked end to end.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/extract/extractor.h"
#include "lzh/os/write_behind_sink.h"
#include "lzh/read/archive_reader.h"
#include "test_read_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    return v;
}

// Takes what it is given, failing once `failAfter` bytes have arrived.
class RecordingSink final : public lzh::ByteSink {
  public:
    explicit RecordingSink(size_t failAfter = SIZE_MAX) : failAfter_(failAfter) {}
    lzh::Status write(const uint8_t* data, size_t n) override {
        if (bytes.size() + n > failAfter_) return lzh::ioError(lzh::IoStep::Write, ENOSPC);
        bytes.insert(bytes.end(), data, data + n);
        ++calls;
        return {};
    }
    std::vector<uint8_t> bytes;
    int calls = 0;

  private:
    size_t failAfter_;
};

TEST(WriteBehind, EveryByteArrivesOnceAndInOrder) {
    struct Case {
        const char* what;
        size_t total;
        size_t piece;  // the decoder's write size
    };
    const Case cases[] = {
        {"nothing", 0, 1},
        {"less than a buffer", 1000, 7},
        {"exactly one buffer", 1 << 20, 1 << 18},
        {"many buffers, pieces across their ends", 5 * (1 << 20) + 3, 262'147},
        {"one write larger than both buffers", 3 * (1 << 20) + 11, 3 * (1 << 20) + 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> data = pattern(c.total);
        RecordingSink inner;
        lzh::WriteBehindSink behind(inner);
        for (size_t at = 0; at < data.size(); at += c.piece)
            ASSERT_TRUE(behind.write(data.data() + at, std::min(c.piece, data.size() - at)));
        ASSERT_TRUE(behind.finish());
        EXPECT_TRUE(inner.bytes == data);
    }
}

TEST(WriteBehind, TheSinksErrorComesBackAndNothingHangs) {
    const std::vector<uint8_t> data = pattern(8 << 20);
    for (size_t failAfter : {size_t{0}, size_t{(1 << 20) + 5}, size_t{(7 << 20) + 1}}) {
        SCOPED_TRACE(failAfter);
        RecordingSink inner(failAfter);
        lzh::WriteBehindSink behind(inner);
        lzh::Status s;
        for (size_t at = 0; s && at < data.size(); at += 65536)
            s = behind.write(data.data() + at, 65536);
        if (s) s = behind.finish();
        ASSERT_FALSE(s);
        EXPECT_EQ(s.error().kind, lzh::ErrorKind::Io);
        EXPECT_LE(inner.bytes.size(), failAfter);
    }
    // A decoder that stops without finish(): the worker is stopped, not waited for forever.
    RecordingSink inner;
    {
        lzh::WriteBehindSink behind(inner);
        ASSERT_TRUE(behind.write(data.data(), data.size() / 2));
    }
    EXPECT_LE(inner.bytes.size(), data.size() / 2);
}

TEST(WriteBehind, ALargeMembersCrcIsCheckedBeforeItIsKept) {
    const uint64_t size = lzh::WriteBehindSink::kWorthFrom + 12345;
    lzh_test::MemberPlan good;
    good.name = "good.bin";
    good.data = pattern(size);
    lzh_test::MemberPlan bad = good;
    bad.name = "bad.bin";
    bad.data[size / 2] ^= 1;  // stored with the good bytes' CRC
    bad.crc = lzh::crc16(good.data.data(), good.data.size());
    lzh_test::TempDir root;
    fs::path archive = root.path() / "a.lzh";
    lzh_test::writeFile(archive, lzh_test::buildArchive({good, bad}));
    fs::create_directory(root.path() / "dest");
    auto r = lzh::ArchiveReader::open(archive);
    ASSERT_TRUE(r);
    auto report = lzh::extractArchive(*r, root.path() / "dest");
    ASSERT_EQ(report.entries.size(), 2u);
    EXPECT_EQ(report.entries[0].outcome, lzh::EntryOutcome::Extracted);
    EXPECT_EQ(report.entries[1].outcome, lzh::EntryOutcome::Failed);
    ASSERT_TRUE(report.entries[1].error);
    EXPECT_EQ(report.entries[1].error->kind, lzh::ErrorKind::CrcMismatch);
    EXPECT_EQ(lzh_test::readFileBytes(root.path() / "dest/good.bin"), good.data);
    EXPECT_EQ(lzh_test::listTree(root.path() / "dest"), std::vector<std::string>{"good.bin"});
}

}  // namespace
