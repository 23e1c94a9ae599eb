// test_write_parts.cpp - a large file compressed in parts: the CRC and bit
// joins that make the parts one stream, the stream and the index of its parts
// in the header (levels 1 and 2) read back by our reader, and the stream by
// lhasa, 7z, bsdtar and jlha byte for byte across the cuts (with matches
// that can only reach back into the previous part), the same bytes whatever
// order or thread compressed the parts, the one-part limit, the stored
// fallback when the joined stream is not smaller, the stream written into the
// archive while it is joined, a file that shrinks between its parts, and
// -lh1-, which is never cut.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/encode/encoder.h"
#include "lzh/os/fd_sink.h"
#include "lzh/read/archive_reader.h"
#include "lzh/write/archive_writer.h"
#include "lzh/write/bit_joiner.h"
#include "lzh/write/member_job.h"
#include "lzh/write/spill_buffer.h"
#include "test_bytes.h"
#include "test_read_support.h"
#include "text/error_detail.h"

namespace {

namespace fs = std::filesystem;
using lzh::kPartBytes;
using lzh_test::TempDir;

using lzh_test::randomBytes;

std::vector<uint8_t> pseudoText(size_t n, uint32_t seed) {
    return lzh_test::pseudoText(n, seed,
                                {"the ", "part ", "LZH ", "member ", "cut ", "\n", "window ", "of ",
                                 "stream, ", "窓 ", "and ", "block "});
}

// Text, with a random block just before every cut and, just after it, the
// same block again (`repeat`) or other random bytes: the repeat can only be
// matched by reaching back into the part before.
constexpr size_t kSpan = 2048;  // well inside the smallest window (8 KiB)
std::vector<uint8_t> spanningRepeats(size_t size, bool repeat) {
    auto v = pseudoText(size, 1);
    for (uint64_t cut = kPartBytes; cut < size; cut += kPartBytes) {
        const auto block = randomBytes(kSpan, static_cast<uint32_t>(cut / kPartBytes));
        const auto other = randomBytes(kSpan, static_cast<uint32_t>(1000 + cut / kPartBytes));
        std::copy(block.begin(), block.end(), v.begin() + static_cast<long>(cut - kSpan - 16));
        const auto& after = repeat ? block : other;
        std::copy(after.begin(), after.end(), v.begin() + static_cast<long>(cut + 16));
    }
    return v;
}

bool haveTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

int run(const std::string& cmd) {
    const int rc = std::system((cmd + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

lzh::SourceEntry fileEntry(const fs::path& p) {
    lzh::SourceEntry e;
    e.path = p.filename().string();
    e.source = p;
    e.mtime = 1650000000;
    e.unixMode = 0100644;
    return e;
}

lzh::WriterOptions options(lzh::Method m, int level, int headerLevel = 2) {
    lzh::WriterOptions o;
    o.encode = {m, level};
    o.header.level = headerLevel;
    return o;
}

std::vector<uint8_t> dataOf(lzh::PreparedMember& pm) {
    auto in = pm.data->reader();
    EXPECT_TRUE(in.hasValue());
    std::vector<uint8_t> v(pm.member.packedSize);
    auto got = lzh::readFully(**in, v.data(), v.size());
    EXPECT_TRUE(got.hasValue() && *got == v.size());
    return v;
}

void writeArchive(const fs::path& archive, lzh::PreparedMember& pm, int headerLevel = 2) {
    lzh::UniqueFd fd(::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(fd);
    lzh::FdSink sink(fd.get());
    lzh::HeaderOptions header;
    header.level = headerLevel;
    lzh::ArchiveWriter w(sink, header);
    ASSERT_TRUE(w.write(pm).isOk());
    ASSERT_TRUE(w.finish().isOk());
    ASSERT_TRUE(sink.flush().isOk());
}

std::vector<uint8_t> decodeWithOurs(const fs::path& archive, lzh::PartIndex* index = nullptr) {
    auto r = lzh::ArchiveReader::open(archive);
    EXPECT_TRUE(r.hasValue());
    if (!r) return {};
    auto m = r->next();
    EXPECT_TRUE(m.hasValue() && *m);
    if (!m || !*m) return {};
    if (index) *index = lzh::readPartIndex(**m, r->source()).value_or(lzh::PartIndex{});
    lzh::MemorySink out;
    EXPECT_TRUE(r->decode(**m, out).isOk());
    return out.bytes;
}

TEST(PartJoin, CrcOfTheWholeFromTheCrcsOfItsParts) {
    const auto data = randomBytes(70000, 9);
    for (size_t cut :
         {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{4095}, size_t{69999}, size_t{70000}}) {
        SCOPED_TRACE(cut);
        const uint16_t a = lzh::crc16(data.data(), cut);
        const uint16_t b = lzh::crc16(data.data() + cut, data.size() - cut);
        EXPECT_EQ(lzh::crc16Combine(a, b, data.size() - cut), lzh::crc16(data.data(), data.size()));
    }
}

// Pieces of every bit length, each with bits set past its end that must not
// leak in, joined and compared with the same bits laid down one at a time.
TEST(PartJoin, BitStreamsFollowEachOtherAtAnyBit) {
    const std::vector<uint64_t> lengths = {0, 1, 7, 8, 9, 13, 16, 3, 64, 5, 2000, 6, 1, 15};
    std::mt19937 rng(5);
    std::vector<bool> expected;
    lzh::MemorySink sink;
    lzh::BitJoiner joiner(sink);
    for (uint64_t bits : lengths) {
        std::vector<uint8_t> bytes((bits + 7) / 8 + 1);
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        for (uint64_t i = 0; i < bits; ++i) expected.push_back(bytes[i / 8] >> (7 - i % 8) & 1);
        ASSERT_TRUE(joiner.append(bytes, bits).isOk());
    }
    ASSERT_TRUE(joiner.finish().isOk());
    EXPECT_EQ(joiner.bits(), expected.size());
    ASSERT_EQ(sink.bytes.size(), (expected.size() + 7) / 8);
    for (size_t i = 0; i < sink.bytes.size() * 8; ++i)
        ASSERT_EQ(sink.bytes[i / 8] >> (7 - i % 8) & 1, i < expected.size() && expected[i])
            << "bit " << i;
}

struct PartCase {
    lzh::Method method;
    int level;
    int headerLevel;
    const char* name;
};

class PartedMember : public ::testing::TestWithParam<PartCase> {};

TEST_P(PartedMember, DecodesAcrossTheCutsWithEveryReader) {
    const auto& c = GetParam();
    TempDir dir;
    const size_t size = 2 * kPartBytes + 12345;  // three parts
    const auto input = spanningRepeats(size, true);
    const fs::path src = dir.path() / "big.bin", other = dir.path() / "other.bin";
    lzh_test::writeFile(src, input);
    lzh_test::writeFile(other, spanningRepeats(size, false));

    auto pm = lzh::prepareMember(fileEntry(src), options(c.method, c.level, c.headerLevel));
    ASSERT_TRUE(pm.hasValue()) << text::errorDetail(pm.error());
    EXPECT_EQ(pm->member.method, std::string(lzh::methodId(c.method)));
    EXPECT_EQ(pm->member.crc, lzh::crc16(input.data(), input.size()));
    // Had the parts not reached back, each repeat would cost its random bytes.
    auto fresh = lzh::prepareMember(fileEntry(other), options(c.method, c.level));
    ASSERT_TRUE(fresh.hasValue());
    EXPECT_LT(pm->member.packedSize + kSpan, fresh->member.packedSize);

    const fs::path archive = dir.path() / "big.lzh";
    writeArchive(archive, *pm, c.headerLevel);
    // Where the second and third parts start: the header's index, which the
    // tools below must pass over.
    lzh::PartIndex index;
    EXPECT_TRUE(decodeWithOurs(archive, &index) == input);
    EXPECT_EQ(index.segmentBytes, kPartBytes);
    EXPECT_EQ(index.starts.size(), 2u);
    const std::string a = archive.string(), s = src.string();
    int tools = 0;
    if (haveTool("7z")) {
        ++tools;
        EXPECT_EQ(run("7z x -so '" + a + "' | cmp - '" + s + "'"), 0) << "7z";
    }
    if (haveTool("lhasa")) {
        ++tools;
        EXPECT_EQ(run("lhasa pq '" + a + "' | cmp - '" + s + "'"), 0) << "lhasa";
    }
    if (haveTool("bsdtar")) {
        ++tools;
        EXPECT_EQ(run("bsdtar -xOf '" + a + "' | cmp - '" + s + "'"), 0) << "bsdtar";
    }
    if (haveTool("jlha")) {
        ++tools;
        const fs::path x = dir.path() / "jlha";
        fs::create_directory(x);
        EXPECT_EQ(run("cd '" + x.string() + "' && jlha xq '" + a + "' && cmp big.bin '" + s + "'"),
                  0)
            << "jlha";
    }
    if (tools == 0) GTEST_SKIP() << "none of lhasa, 7z, bsdtar, jlha is installed";
}

INSTANTIATE_TEST_SUITE_P(Methods, PartedMember,
                         ::testing::Values(PartCase{lzh::Method::Lh5, 6, 2, "lh5_lazy"},
                                           PartCase{lzh::Method::Lh6, 1, 1, "lh6_greedy_level1"},
                                           PartCase{lzh::Method::Lh7, 7, 2, "lh7_optimal"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Parts compressed last first, and all at once on threads of their own, join
// into the bytes prepareMember gives.
TEST(PartedMember, AnyOrderAndAnyThreadGiveTheSameBytes) {
    TempDir dir;
    const fs::path src = dir.path() / "big.bin";
    lzh_test::writeFile(src, spanningRepeats(3 * kPartBytes + 100, true));
    const auto o = options(lzh::Method::Lh5, 6);
    auto whole = lzh::prepareMember(fileEntry(src), o);
    ASSERT_TRUE(whole.hasValue());
    const auto expected = dataOf(*whole);

    auto job = lzh::MemberJob::begin(fileEntry(src), o);
    ASSERT_TRUE(job.hasValue());
    ASSERT_EQ(job->parts(), 4u);
    std::vector<std::optional<lzh::Expected<lzh::EncodedPart>>> parts(job->parts());
    {
        std::vector<std::thread> threads;
        for (size_t k = job->parts(); k-- > 0;)
            threads.emplace_back([&, k] { parts[k].emplace(job->compressPart(k)); });
        for (auto& t : threads) t.join();
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        ASSERT_TRUE(parts[k]->hasValue()) << text::errorDetail(parts[k]->error());
        auto more = job->addPart(std::move(**parts[k]));
        ASSERT_TRUE(more.hasValue());
        EXPECT_EQ(*more, k + 1 < parts.size());
    }
    auto pm = job->finish();
    ASSERT_TRUE(pm.hasValue());
    EXPECT_EQ(pm->member.packedSize, whole->member.packedSize);
    EXPECT_TRUE(dataOf(*pm) == expected);
}

// Up to one part a file is one stream, the very stream of encodeStream; one
// byte more and the last part holds just that byte.
TEST(PartedMember, OnePartIsOneStreamAndOneByteMoreIsTwoParts) {
    TempDir dir;
    const auto o = options(lzh::Method::Lh7, 6);
    for (uint64_t size : {kPartBytes, kPartBytes + 1}) {
        SCOPED_TRACE(size);
        const auto input = pseudoText(size, 3);
        const fs::path src = dir.path() / "f.bin";
        lzh_test::writeFile(src, input);
        auto job = lzh::MemberJob::begin(fileEntry(src), o);
        ASSERT_TRUE(job.hasValue());
        EXPECT_EQ(job->parts(), size > kPartBytes ? 2u : 0u);
        auto pm = lzh::prepareMember(fileEntry(src), o);
        ASSERT_TRUE(pm.hasValue());
        const auto packed = dataOf(*pm);
        lzh::MemorySource in(input);
        lzh::MemorySink one;
        ASSERT_TRUE(lzh::encodeStream(in, one, o.encode).hasValue());
        if (size == kPartBytes) {
            EXPECT_TRUE(packed == one.bytes);
        }
        const fs::path archive = dir.path() / "f.lzh";
        writeArchive(archive, *pm);
        EXPECT_TRUE(decodeWithOurs(archive) == input);
    }
}

// -lh1-'s adaptive code runs through the whole file, so a file of several
// parts' size is one job and one stream: encodeStream's, read back by lhasa
// (bsdtar does not read -lh1-).
TEST(PartedMember, Lh1IsOneStreamWhateverTheSize) {
    TempDir dir;
    const auto input = spanningRepeats(2 * kPartBytes + 12345, true);
    const fs::path src = dir.path() / "big.bin";
    lzh_test::writeFile(src, input);
    const auto o = options(lzh::Method::Lh1, 6);
    EXPECT_EQ(lzh::partCount(input.size(), lzh::Method::Lh1), 0u);
    EXPECT_EQ(lzh::partCount(input.size(), lzh::Method::Lh5), 3u);
    auto job = lzh::MemberJob::begin(fileEntry(src), o);
    ASSERT_TRUE(job.hasValue()) << text::errorDetail(job.error());
    EXPECT_EQ(job->parts(), 0u);
    auto pm = job->finish();
    ASSERT_TRUE(pm.hasValue());
    EXPECT_EQ(pm->member.method, "-lh1-");
    lzh::MemorySource in(input);
    lzh::MemorySink one;
    ASSERT_TRUE(lzh::encodeStream(in, one, o.encode).hasValue());
    EXPECT_TRUE(dataOf(*pm) == one.bytes);

    const fs::path archive = dir.path() / "big.lzh";
    writeArchive(archive, *pm);
    EXPECT_TRUE(decodeWithOurs(archive) == input);
    if (haveTool("lhasa")) {
        EXPECT_EQ(run("lhasa pq '" + archive.string() + "' | cmp - '" + src.string() + "'"), 0);
    }
}

// The probe sees a compressible start; the rest is noise, so the joined stream
// reaches the file's size and the file is stored after all.
TEST(PartedMember, StoredWhenTheJoinedStreamIsNotSmaller) {
    TempDir dir;
    auto input = randomBytes(3 * kPartBytes, 4);
    std::fill(input.begin(), input.begin() + 3000, 0);  // enough for the probe alone
    const fs::path src = dir.path() / "noise.bin";
    lzh_test::writeFile(src, input);
    uint64_t reported = 0;
    auto pm = lzh::prepareMember(fileEntry(src), options(lzh::Method::Lh5, 6), [&](uint64_t d) {
        reported += d;
        return true;
    });
    ASSERT_TRUE(pm.hasValue()) << text::errorDetail(pm.error());
    EXPECT_EQ(pm->member.method, "-lh0-");
    EXPECT_EQ(reported, input.size());
    EXPECT_TRUE(dataOf(*pm) == input);
}

// A file in parts streamed into the archive as it is joined, between two
// small members, taken over before any part or after some: the archive is the
// one of writing the member whole. Noise that is stored after all is dropped
// from the archive and written again stored.
TEST(PartedMember, StreamedIntoTheArchiveGivesTheArchiveOfTheWholeMember) {
    TempDir dir;
    auto noise = randomBytes(3 * kPartBytes, 7);
    std::fill(noise.begin(), noise.begin() + 3000, 0);  // passes the probe
    struct Case {
        const char* name;
        std::vector<uint8_t> input;
        size_t joinedBefore;  // parts joined before the writer takes the stream
        const char* method;
    };
    const Case cases[] = {
        {"text, from the start", spanningRepeats(3 * kPartBytes + 999, true), 0, "-lh5-"},
        {"text, after two parts", spanningRepeats(3 * kPartBytes + 999, true), 2, "-lh5-"},
        {"text, after the last part", spanningRepeats(2 * kPartBytes + 5, true), 3, "-lh5-"},
        {"noise, stored after all", noise, 1, "-lh0-"},
    };
    const auto o = options(lzh::Method::Lh5, 6);
    const fs::path small1 = dir.path() / "a.txt", small2 = dir.path() / "z.txt";
    lzh_test::writeFile(small1, pseudoText(5000, 11));
    lzh_test::writeFile(small2, pseudoText(7000, 12));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path src = dir.path() / "big.bin";
        lzh_test::writeFile(src, c.input);
        auto writeSmall = [&](lzh::ArchiveWriter& w, const fs::path& p) {
            auto pm = lzh::prepareMember(fileEntry(p), o);
            ASSERT_TRUE(pm.hasValue());
            ASSERT_TRUE(w.write(*pm).isOk());
        };

        const fs::path whole = dir.path() / "whole.lzh";
        {
            lzh::UniqueFd fd(::open(whole.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            lzh::FdSink sink(fd.get());
            lzh::ArchiveWriter w(sink, {});
            writeSmall(w, small1);
            auto pm = lzh::prepareMember(fileEntry(src), o);
            ASSERT_TRUE(pm.hasValue());
            EXPECT_EQ(pm->member.method, c.method);
            ASSERT_TRUE(w.write(*pm).isOk());
            writeSmall(w, small2);
            ASSERT_TRUE(w.finish().isOk());
            ASSERT_TRUE(sink.flush().isOk());
        }

        const fs::path streamed = dir.path() / "streamed.lzh";
        lzh::UniqueFd fd(::open(streamed.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        lzh::FdSink sink(fd.get());
        lzh::ArchiveWriter w(sink, {});
        ASSERT_TRUE(w.canStream());
        writeSmall(w, small1);
        auto job = lzh::MemberJob::begin(fileEntry(src), o);
        ASSERT_TRUE(job.hasValue());
        ASSERT_GE(job->parts(), c.joinedBefore);
        auto join = [&](size_t k) {
            auto part = job->compressPart(k);
            ASSERT_TRUE(part.hasValue());
            ASSERT_TRUE(job->addPart(std::move(*part)).hasValue());
        };
        for (size_t k = 0; k < c.joinedBefore; ++k) join(k);
        auto out = w.beginStreamed(job->provisional());
        ASSERT_TRUE(out.hasValue());
        ASSERT_TRUE(job->streamTo(**out).isOk());
        for (size_t k = c.joinedBefore; k < job->parts(); ++k) join(k);
        auto pm = job->finish();
        ASSERT_TRUE(pm.hasValue());
        EXPECT_EQ(pm->member.method, c.method);
        EXPECT_EQ(pm->inPlace, pm->member.method != "-lh0-");
        ASSERT_TRUE(w.write(*pm).isOk());
        writeSmall(w, small2);
        ASSERT_TRUE(w.finish().isOk());
        ASSERT_TRUE(sink.flush().isOk());
        EXPECT_TRUE(lzh_test::readFileBytes(streamed) == lzh_test::readFileBytes(whole));
    }
}

// A part that comes short would shift every later cut: the member fails.
TEST(PartedMember, AFileThatShrinksBetweenItsPartsFails) {
    TempDir dir;
    const fs::path src = dir.path() / "big.bin";
    lzh_test::writeFile(src, pseudoText(3 * kPartBytes, 6));
    auto job = lzh::MemberJob::begin(fileEntry(src), options(lzh::Method::Lh5, 6));
    ASSERT_TRUE(job.hasValue());
    ASSERT_EQ(::truncate(src.c_str(), static_cast<off_t>(kPartBytes + kPartBytes / 2)), 0);
    auto part = job->compressPart(1);
    ASSERT_FALSE(part.hasValue());
    EXPECT_EQ(part.error().kind, lzh::ErrorKind::Io);
    EXPECT_EQ(part.error().member, "big.bin");
}

}  // namespace
