// test_extract_macbinary.cpp - members of the classic Mac tool: a MacBinary
// header that passes every check gives the data fork alone; a header that
// fails any one check, or another system's member, comes out as stored; and
// testing still checks the CRC of every stored byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/extract/extractor.h"
#include "test_read_support.h"

namespace {

namespace fs = std::filesystem;
using lzh::EntryOutcome;
using lzh_test::bytesOf;
using lzh_test::MemberPlan;

// Added to kMacEpochToUnix this gives 3345148800, and the largest offset used below adds 51300, so
// each Mac time still fits in 32 unsigned bits.
constexpr uint32_t kStamp = 1262304000;           // 2010-01-01 00:00 UTC
constexpr uint32_t kMacEpochToUnix = 2082844800;  // 1904 to 1970
constexpr uint32_t kTokyo = 9 * 3600;

// Stores x most significant byte first, shifting by 24, 16, 8 and 0: 4000 becomes 00 00 0F A0.
// There is no bounds check, so v must already hold at + 4 bytes.
void putBe32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (24 - 8 * i));
}

// The defaults agree with what macMember() puts in the archive header, the same name and a time
// exactly 9 hours ahead, so a case has to change only the field it is about.
struct Wrapped {
    std::string name = "Read Me";
    std::vector<uint8_t> dataFork = bytesOf("the data fork\n");
    std::vector<uint8_t> resourceFork;
    uint32_t macTime = kStamp + kMacEpochToUnix + kTokyo;  // the Mac kept local time
};

// Header, data fork padded to 128 bytes, resource fork (padded too when present).
std::vector<uint8_t> macBinary(const Wrapped& w) {
    std::vector<uint8_t> h(128, 0);
    h[1] = static_cast<uint8_t>(w.name.size());
    // The name starts at byte 2, so 63 bytes end at 0x40. A 64th lands on 0x41, where the type is
    // copied next, which is why the order of these two copies matters.
    std::copy(w.name.begin(), w.name.end(), h.begin() + 2);
    std::copy_n("TEXTttxt", 8, h.begin() + 0x41);  // type and creator
    putBe32(h, 0x53, static_cast<uint32_t>(w.dataFork.size()));
    putBe32(h, 0x57, static_cast<uint32_t>(w.resourceFork.size()));
    putBe32(h, 0x5B, w.macTime);
    putBe32(h, 0x5F, w.macTime);
    std::vector<uint8_t> out = h;
    out.insert(out.end(), w.dataFork.begin(), w.dataFork.end());
    // Rounds up to a whole block: 128 + 14 = 142 becomes 256. An empty data fork leaves 128,
    // already a multiple, so no padding is added.
    out.resize((out.size() + 127) / 128 * 128, 0);
    if (!w.resourceFork.empty()) {
        out.insert(out.end(), w.resourceFork.begin(), w.resourceFork.end());
        out.resize((out.size() + 127) / 128 * 128, 0);
    }
    return out;
}

// Name and stamp are fixed here whatever the data says, so a header built with other values
// disagrees with its member.
MemberPlan macMember(std::vector<uint8_t> data, uint8_t os = 'm') {
    MemberPlan p;
    p.level = 2;
    p.os = os;
    p.name = "Read Me";
    p.stamp = kStamp;
    p.data = std::move(data);
    return p;
}

// The plan is built when make is called. dataForkOnly tells whether the extracted file should be
// the data fork or every stored byte.
struct MacCase {
    const char* what;
    std::function<MemberPlan()> make;
    bool dataForkOnly;
};

const MacCase kCases[] = {
    {"a header that fits", [] { return macMember(macBinary({})); }, true},
    {"with a resource fork",
     [] {
         Wrapped w;
         w.resourceFork = std::vector<uint8_t>(300, 0xA5);
         return macMember(macBinary(w));
     },
     true},
    {"an empty data fork",
     [] {
         Wrapped w;
         w.dataFork.clear();
         w.resourceFork = bytesOf("resources");
         return macMember(macBinary(w));
     },
     true},
    {"the Mac's clock in UTC",
     [] {
         Wrapped w;
         w.macTime = kStamp + kMacEpochToUnix;
         return macMember(macBinary(w));
     },
     true},
    {"a member of another system", [] { return macMember(macBinary({}), 'U'); }, false},
    {"another name",
     [] {
         auto p = macMember(macBinary({}));
         p.name = "Other";
         return p;
     },
     false},
    {"a version byte",
     [] {
         auto d = macBinary({});
         d[0] = 1;
         return macMember(d);
     },
     false},
    {"bytes after the name",
     [] {
         auto d = macBinary({});
         // The 7-byte name fills bytes 2 to 8. This sets byte 10 and leaves byte 9 zero, so
         // looking only at the byte right after the name would not catch it.
         d[2 + 7 + 1] = 'x';
         return macMember(d);
     },
     false},
    {"a byte at 0x4A",
     [] {
         auto d = macBinary({});
         d[0x4A] = 1;
         return macMember(d);
     },
     false},
    {"a byte at 0x52",
     [] {
         auto d = macBinary({});
         d[0x52] = 1;
         return macMember(d);
     },
     false},
    {"a byte in the tail",
     [] {
         auto d = macBinary({});
         d[0x7E] = 1;
         return macMember(d);
     },
     false},
    {"a data fork longer than what is stored",
     [] {
         auto d = macBinary({});
         // Only 128 bytes follow the header, far fewer than the 4000 now claimed.
         putBe32(d, 0x53, 4000);
         return macMember(d);
     },
     false},
    {"more stored than the forks hold",
     [] {
         auto d = macBinary({});
         // The forks account for 256 bytes; a further block of zeros makes 384.
         d.resize(d.size() + 128, 0);
         return macMember(d);
     },
     false},
    {"a time 14 h 15 min off",
     [] {
         Wrapped w;
         // Still a whole number of quarter hours (57 of them), so what sets this case apart is the
         // size of the offset.
         w.macTime = kStamp + kMacEpochToUnix + 14 * 3600 + 900;
         return macMember(macBinary(w));
     },
     false},
    {"a time off by a minute",
     [] {
         Wrapped w;
         // The offset becomes 9 h 1 min, close to the 9 h that passes, so its size is not what
         // rules it out.
         w.macTime += 60;
         return macMember(macBinary(w));
     },
     false},
    {"a name of 64 bytes",
     [] {
         Wrapped w;
         // The member gets the same long name below, so the length is tried without simply naming
         // another file.
         w.name = std::string(64, 'n');
         auto p = macMember(macBinary(w));
         p.name = w.name;
         return p;
     },
     false},
    {"fewer than 128 bytes", [] { return macMember(bytesOf("short")); }, false},
};

TEST(ExtractMacBinary, OnlyAHeaderPassingEveryCheckIsUnwrapped) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        lzh_test::TempDir dir;
        const MemberPlan plan = c.make();
        const fs::path archive = dir.path() / "mac.lzh";
        lzh_test::writeFile(archive, lzh_test::buildArchive({plan}));
        const fs::path dest = dir.path() / "dest";
        fs::create_directory(dest);
        auto reader = lzh::ArchiveReader::open(archive);
        ASSERT_TRUE(reader);
        auto report = lzh::extractArchive(*reader, dest);
        ASSERT_EQ(report.entries.size(), 1u);
        EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Extracted);
        std::vector<uint8_t> expected = plan.data;
        if (c.dataForkOnly) {
            size_t n = 0;
            // Reads the big-endian length back from the stored header, so the expectation follows
            // each case's own fork: bytes 0, 0, 0, 14 give 14, and an empty fork gives 0.
            for (size_t i = 0x53; i < 0x57; ++i) n = n << 8 | expected[i];
            expected = std::vector<uint8_t>(expected.begin() + 128, expected.begin() + 128 + n);
        }
        EXPECT_EQ(lzh_test::readFileBytes(dest / plan.name), expected);
        // The reported size must follow what was written, 14 for the plain case, not the 256 bytes
        // stored.
        EXPECT_EQ(report.entries[0].originalSize, expected.size());

        auto again = lzh::ArchiveReader::open(archive);
        ASSERT_TRUE(again);
        // Holds for unwrapped members too, since the CRC covers header, padding and both forks.
        EXPECT_TRUE(lzh::testArchive(*again).ok());
    }
}

TEST(ExtractMacBinary, TestingChecksTheStoredBytesNotTheDataFork) {
    MemberPlan plan = macMember(macBinary({}));
    // 14 is the length of the default data fork, which starts right after the 128-byte header. If
    // testing summed only the unwrapped bytes, this CRC would match and the member would pass.
    plan.crc = lzh::crc16(plan.data.data() + 128, 14);  // the CRC of the data fork alone
    lzh_test::TempDir dir;
    const fs::path archive = dir.path() / "mac.lzh";
    lzh_test::writeFile(archive, lzh_test::buildArchive({plan}));
    auto reader = lzh::ArchiveReader::open(archive);
    ASSERT_TRUE(reader);
    auto report = lzh::testArchive(*reader);
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_EQ(report.entries[0].outcome, EntryOutcome::Failed);
    ASSERT_TRUE(report.entries[0].error);
    EXPECT_EQ(report.entries[0].error->kind, lzh::ErrorKind::CrcMismatch);
}

}  // namespace
