// test_read_parted.cpp - a member in parts decoded on several cores: each
// segment alone gives its bytes and CRC once the window before it is known,
// for every method and with matches that reach across the cuts; the whole
// member comes out as one decoder gives it; an index that is damaged, stale
// or ill-formed changes nothing (the stream is read from the start or from
// the last good segment on); damaged data fails as it fails for one decoder;
// a sink or an archive that fails ends it with their error; progress adds up
// and a cancel stops it.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/decode/lh_segment_decoder.h"
#include "lzh/os/file_source.h"
#include "lzh/read/archive_reader.h"
#include "lzh/read/parted_decode.h"
#include "lzh/write/archive_writer.h"
#include "lzh/write/member_job.h"
#include "test_bytes.h"
#include "test_read_support.h"
#include "text/error_detail.h"

namespace {

namespace fs = std::filesystem;
using lzh::kPartBytes;
using lzh_test::TempDir;

// A small vocabulary gives text full of matches, and 窓 brings in bytes that are not ASCII.
std::vector<uint8_t> segmentWords(size_t n, uint32_t seed) {
    return lzh_test::pseudoText(n, seed,
                                {"the ", "segment ", "LZH ", "window ", "cut ", "\n", "part ",
                                 "of ", "stream, ", "窓 ", "and ", "core "});
}

// Text with, after every cut, a copy of random bytes that stand just before
// it: matches that only the window of the segment before can hold.
std::vector<uint8_t> acrossTheCuts(size_t size) {
    auto v = segmentWords(size, 3);
    // A cut is a multiple of kPartBytes below the size, so an input of exactly 3 * kPartBytes has
    // two cuts: its end is not one.
    for (uint64_t cut = kPartBytes; cut < size; cut += kPartBytes) {
        // The seed is the number of the cut (1, 2, 3...), so each cut gets a block of its own.
        // Random bytes hardly match anything but their own copy, which leaves the encoder one
        // place to point to.
        const auto block = lzh_test::randomBytes(3000, static_cast<uint32_t>(cut / kPartBytes));
        // The block stands from cut - 3100 to cut - 100 and its copy begins at cut + 50. A match
        // for it therefore reaches back 3150 bytes over the cut, well within the 8 KiB window of
        // lh5, the smallest window used here.
        std::copy(block.begin(), block.end(), v.begin() + static_cast<long>(cut - 3100));
        std::copy(block.begin(), block.end(), v.begin() + static_cast<long>(cut + 50));
    }
    return v;
}

// Noise, runs of zeros and text in turn: segments where the window fills
// with bytes at once, and where the copies of its placeholders go on.
std::vector<uint8_t> mixed(size_t size) {
    std::vector<uint8_t> v;
    // One round of three pieces is 360000 bytes. The loop may overshoot the size, and the resize
    // below trims the last piece.
    for (uint32_t k = 0; v.size() < size; ++k) {
        // The 70000 bytes of noise are more than the 64 KiB window of lh7, so even there the noise
        // alone can push out all that stood before it.
        auto piece = k % 3 == 0   ? lzh_test::randomBytes(70000, k)
                     : k % 3 == 1 ? std::vector<uint8_t>(90000, 0)
                                  : segmentWords(200000, k);
        v.insert(v.end(), piece.begin(), piece.end());
    }
    v.resize(size);
    return v;
}

// A member compressed in parts, in an archive of its own.
struct Parted {
    std::vector<uint8_t> input;
    fs::path archive;
    lzh::Member member;
    lzh::PartIndex index;       // from its header
    std::vector<uint8_t> data;  // the member's data as stored
};

// Takes the input through the whole writing path: a file on disk, prepareMember(), ArchiveWriter,
// then the archive opened again, so that member and index are what a reader sees. The file names
// are fixed, so a second call with the same directory overwrites the first archive.
Parted makeParted(const TempDir& dir, std::vector<uint8_t> input, lzh::Method method) {
    Parted p;
    p.input = std::move(input);
    const fs::path src = dir.path() / "big.bin";
    lzh_test::writeFile(src, p.input);
    lzh::SourceEntry e;
    e.path = "big.bin";
    e.source = src;
    lzh::WriterOptions o;
    o.encode = {method, 6};
    auto pm = lzh::prepareMember(e, o);
    // EXPECT and not ASSERT, because a fatal assertion can only return from a function that
    // returns void. If preparing fails, the caller gets the input alone with an empty index, which
    // the tests that check the number of starts then stop at.
    EXPECT_TRUE(pm.hasValue()) << (pm ? "" : text::errorDetail(pm.error()));
    if (!pm) return p;
    p.archive = dir.path() / "big.lzh";
    {
        // The inner scope ends the writer, the sink and the descriptor, in that order, before the
        // archive is opened for reading.
        lzh::UniqueFd fd(::open(p.archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        lzh::FdSink sink(fd.get());
        lzh::ArchiveWriter w(sink, {});
        // The order matters: finish() closes the archive after the member, and flush() comes last
        // so that nothing is still held in the sink when the file is read back.
        EXPECT_TRUE(w.write(*pm).isOk() && w.finish().isOk() && sink.flush().isOk());
    }
    auto r = lzh::ArchiveReader::open(p.archive);
    EXPECT_TRUE(r.hasValue());
    auto m = r->next();
    EXPECT_TRUE(m.hasValue() && *m);
    p.member = **m;
    // A missing or refused index becomes an empty one, so a member that was not cut into parts
    // shows up as zero starts.
    p.index = lzh::readPartIndex(p.member, r->source()).value_or(lzh::PartIndex{});
    const auto whole = lzh_test::readFileBytes(p.archive);
    // The starts in the index count bits from the first of these bytes, not from the beginning of
    // the file.
    p.data.assign(whole.begin() + static_cast<long>(p.member.dataOffset()),
                  whole.begin() + static_cast<long>(p.member.dataOffset() + p.member.packedSize));
    return p;
}

// decodePartedMember() on `m` in `archive`, whatever the cores.
lzh::Status decodeParted(const fs::path& archive, const lzh::Member& m, lzh::ByteSink& out,
                         const lzh::ProgressFn& progress = {}) {
    auto f = lzh::FileSource::open(archive);
    EXPECT_TRUE(f.hasValue());
    // The decoder is handed a source that already stands at the member's data, so each caller
    // seeks there first.
    EXPECT_TRUE(f->seek(m.dataOffset()).isOk());
    return lzh::decodePartedMember(m, *f, out, progress);
}

struct SegmentCase {
    const char* name;
    lzh::Method method;
    // A function and not the bytes, so that each test builds the input at the size it needs.
    std::vector<uint8_t> (*input)(size_t);
};

const SegmentCase kSegmentCases[] = {
    {"lh5_across_the_cuts", lzh::Method::Lh5, acrossTheCuts},
    {"lh6_mixed", lzh::Method::Lh6, mixed},
    {"lh7_across_the_cuts", lzh::Method::Lh7, acrossTheCuts},
    {"lh7_mixed", lzh::Method::Lh7, mixed},
};

TEST(PartedDecode, EachSegmentAloneGivesItsBytesOnceTheWindowBeforeIsKnown) {
    for (const SegmentCase& c : kSegmentCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The last segment has 77777 bytes. It must hold at least a whole window, because the
        // check of the tail below takes `window` bytes from the end of every segment, the last one
        // included.
        const Parted p = makeParted(dir, c.input(3 * kPartBytes + 77777), c.method);
        const lzh::PartIndex& index = p.index;
        // Three starts mean four segments: the first always begins at bit 0 and has no entry, so
        // starts[i - 1] belongs to segment i.
        ASSERT_EQ(index.starts.size(), 3u);
        const lzh::LhParams& params = *lzh::lhParams(c.method);
        const size_t window = lzh::DecodedSegment::windowFor(params);
        // Empty for the first segment, which has nothing before it.
        std::vector<uint8_t> before;  // the window before the segment
        for (size_t i = 0; i <= index.starts.size(); ++i) {
            SCOPED_TRACE("segment " + std::to_string(i));
            const bool last = i == index.starts.size();
            const uint64_t start = i == 0 ? 0 : index.starts[i - 1];
            // The end of a segment is the start of the next one, in bits; the last runs to the end
            // of the data.
            const uint64_t end = last ? p.data.size() * 8 : index.starts[i];
            // Segments begin at any bit, but a span begins at a byte. With start 805 and end 1203,
            // from is 800: the span begins at byte 100, holds 151 - 100 = 51 bytes, 5 bits are
            // skipped, and the limit is 403 bits counted from byte 100.
            const uint64_t from = start / 8 * 8;
            const uint64_t out = i * index.segmentBytes;
            // All segments but the last give exactly segmentBytes; the last gives what remains of
            // the input.
            const uint64_t size = last ? p.input.size() - out : index.segmentBytes;
            auto seg = lzh::decodeLhSegment(
                params,
                std::span(p.data).subspan(static_cast<size_t>(from / 8),
                                          static_cast<size_t>((end + 7) / 8 - from / 8)),
                static_cast<unsigned>(start - from), end - from, last, size);
            ASSERT_TRUE(seg.hasValue()) << text::errorDetail(seg.error());
            const std::vector<uint8_t> expected(p.input.begin() + static_cast<long>(out),
                                                p.input.begin() + static_cast<long>(out + size));
            // The tail is asked for before resolve(), as it must be available while the rest of
            // the segment still has placeholders: it is all the next segment needs.
            const auto tail = seg->tailAfter(before);
            EXPECT_TRUE(tail == std::vector<uint8_t>(expected.end() - static_cast<long>(window),
                                                     expected.end()));
            // resolve() fills in the bytes taken from the window before and returns the CRC of the
            // finished segment, so bytes() is compared only after it.
            EXPECT_EQ(seg->resolve(before), lzh::crc16(expected.data(), expected.size()));
            EXPECT_TRUE(std::equal(seg->bytes().begin(), seg->bytes().end(), expected.begin(),
                                   expected.end()));
            // Decoded with the window before it known, straight into bytes.
            auto known = lzh::decodeLhSegmentAfter(
                params,
                std::span(p.data).subspan(static_cast<size_t>(from / 8),
                                          static_cast<size_t>((end + 7) / 8 - from / 8)),
                static_cast<unsigned>(start - from), end - from, last, size, before,
                seg->release());
            ASSERT_TRUE(known.hasValue()) << text::errorDetail(known.error());
            // Nothing is open in a segment decoded with its window known, so an empty window must
            // do for both the tail and the CRC. The buffer came from seg->release(), so seg is not
            // used from here on.
            EXPECT_TRUE(known->tailAfter({}) == tail);
            EXPECT_EQ(known->resolve({}), lzh::crc16(expected.data(), expected.size()));
            EXPECT_TRUE(std::equal(known->bytes().begin(), known->bytes().end(), expected.begin(),
                                   expected.end()));
            // Chains the segments: the next one is resolved with the tail worked out here, not
            // with bytes copied from the input.
            before = tail;
        }
    }
}

TEST(PartedDecode, TheMemberComesOutAsOneDecoderGivesIt) {
    for (const SegmentCase& c : kSegmentCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Four full segments and a last one of five bytes, far shorter than any window.
        const Parted p = makeParted(dir, c.input(4 * kPartBytes + 5), c.method);
        ASSERT_EQ(p.index.starts.size(), 4u);
        lzh::MemorySink out;
        uint64_t reported = 0;
        const auto s = decodeParted(p.archive, p.member, out, [&](uint64_t d) {
            // Each call brings the packed bytes done since the call before, not a running total,
            // so the sum must equal the packed size exactly.
            reported += d;
            return true;
        });
        ASSERT_TRUE(s.isOk()) << text::errorDetail(s.error());
        EXPECT_TRUE(out.bytes == p.input);
        EXPECT_EQ(reported, p.member.packedSize);
        // The same stored data through the decoder that reads from start to end, as a second
        // witness beside the input.
        lzh::MemorySource data(p.data);
        lzh::MemorySink serial;
        ASSERT_TRUE(lzh::decodeMemberData(p.member, data, serial).isOk());
        EXPECT_TRUE(serial.bytes == out.bytes);
    }
}

// A sink that fails at its `failAt`-th write, by status or by throwing.
class FailingSink final : public lzh::ByteSink {
  public:
    FailingSink(int failAt, bool throws) : failAt_(failAt), throws_(throws) {}
    lzh::Status write(const uint8_t*, size_t) override {
        // Counts calls, not bytes: with failAt 3 two writes pass, and the third and every later
        // one fail. A failAt of 0 would fail at once too, so the test below uses another sink when
        // none is to fail.
        if (++writes_ < failAt_) return {};
        if (throws_) throw std::bad_alloc();
        return lzh::ioError(lzh::IoStep::Write, ENOSPC);
    }

  private:
    int failAt_;
    bool throws_;
    int writes_ = 0;
};

// The archive, whose reads fail from `failFrom` on.
class FailingSource final : public lzh::SeekableSource {
  public:
    FailingSource(lzh::FileSource inner, uint64_t failFrom)
        : inner_(std::move(inner)), failFrom_(failFrom) {}
    lzh::Expected<size_t> read(uint8_t* buf, size_t n) override {
        // Judged by the bytes asked for, so a read that crosses the limit fails as a whole and
        // gives nothing. With failFrom 1000 and the position at 990, a read of 10 passes and one
        // of 11 fails.
        if (inner_.tell() + n > failFrom_) return lzh::ioError(lzh::IoStep::Read, EIO);
        return inner_.read(buf, n);
    }
    lzh::Status seek(uint64_t offset) override { return inner_.seek(offset); }
    uint64_t tell() const override { return inner_.tell(); }
    uint64_t size() const override { return inner_.size(); }

  private:
    lzh::FileSource inner_;
    uint64_t failFrom_;
};

TEST(PartedDecode, AFailingSinkOrSourceEndsItWithTheirError) {
    TempDir dir;
    const Parted p = makeParted(dir, acrossTheCuts(6 * kPartBytes + 10), lzh::Method::Lh5);
    ASSERT_EQ(p.index.starts.size(), 6u);
    // starts[1] is the third segment, since the first has no entry. It is turned from bits to
    // bytes and moved to an offset in the archive, which is what FailingSource compares with.
    const uint64_t thirdSegment = p.member.dataOffset() + p.index.starts[1] / 8;
    struct Case {
        const char* name;
        int sinkFailsAt;  // 0: never
        bool sinkThrows;
        uint64_t sourceFailsFrom;  // 0: never
        // Not looked at in the case that throws, which has no status to check.
        lzh::IoStep step;
        int err;
    };
    const Case cases[] = {
        {"the sink refuses the first segment", 1, false, 0, lzh::IoStep::Write, ENOSPC},
        {"the sink refuses the third", 3, false, 0, lzh::IoStep::Write, ENOSPC},
        {"the sink throws", 2, true, 0, lzh::IoStep::None, 0},
        {"the archive cannot be read from the third segment on", 0, false, thirdSegment,
         lzh::IoStep::Read, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = lzh::FileSource::open(p.archive);
        ASSERT_TRUE(f.hasValue());
        // A limit of UINT64_MAX is never reached by a read, so it stands for a source that works.
        FailingSource source(std::move(*f), c.sourceFailsFrom ? c.sourceFailsFrom : UINT64_MAX);
        ASSERT_TRUE(source.seek(p.member.dataOffset()).isOk());
        FailingSink failing(c.sinkFailsAt, c.sinkThrows);
        lzh::MemorySink memory;
        // The casts give both branches one type: the conditional operator cannot choose between
        // two unrelated classes by itself.
        lzh::ByteSink& out = c.sinkFailsAt ? static_cast<lzh::ByteSink&>(failing)
                                           : static_cast<lzh::ByteSink&>(memory);
        if (c.sinkThrows) {
            // The exception must arrive as the sink threw it, not turned into a status, even when
            // the work is spread over threads.
            EXPECT_THROW((void)lzh::decodePartedMember(p.member, source, out), std::bad_alloc);
            continue;
        }
        const auto s = lzh::decodePartedMember(p.member, source, out);
        ASSERT_FALSE(s.isOk());
        EXPECT_EQ(s.error().kind, lzh::ErrorKind::Io);
        EXPECT_EQ(s.error().step, c.step);
        EXPECT_EQ(s.error().sysErrno, c.err);
        // What came before the unreadable part is written, and only that.
        if (c.sourceFailsFrom) {
            EXPECT_TRUE(memory.bytes.size() <= 2 * kPartBytes &&
                        std::equal(memory.bytes.begin(), memory.bytes.end(), p.input.begin()));
        }
    }
}

TEST(PartedDecode, ACancelStopsIt) {
    TempDir dir;
    const Parted p = makeParted(dir, acrossTheCuts(3 * kPartBytes), lzh::Method::Lh5);
    lzh::MemorySink out;
    // Returning false from the progress function is the cancel; it comes back as an error of its
    // own kind, so a caller can tell it from a failure.
    const auto s = decodeParted(p.archive, p.member, out, [](uint64_t) { return false; });
    ASSERT_FALSE(s.isOk());
    EXPECT_EQ(s.error().kind, lzh::ErrorKind::Cancelled);
}

// The member's data under a header whose 0x70 data is `index`, in an archive.
fs::path withIndex(const TempDir& dir, const Parted& p, std::vector<uint8_t> index) {
    lzh_test::MemberPlan plan;
    plan.level = 2;
    plan.method = p.member.method;
    plan.data = p.data;
    plan.originalSize = static_cast<uint32_t>(p.input.size());
    // CRC and size are those of the real member, so only the index can be wrong and the decoded
    // bytes are still checked against true values.
    plan.crc = p.member.crc;
    plan.name = "big.bin";
    // The bytes go in as they are, so an index that the encoder would not produce, even an empty
    // one, can be put in the header.
    plan.ext = {{lzh::kPartIndexExtType, std::move(index)}};
    // Every call writes the same file, so a reader of the archive before must be done with it.
    const fs::path archive = dir.path() / "indexed.lzh";
    lzh_test::writeFile(archive, lzh_test::buildArchive({plan}));
    return archive;
}

TEST(PartedDecode, ADamagedIndexChangesNothing) {
    TempDir dir;
    const Parted p = makeParted(dir, acrossTheCuts(3 * kPartBytes + 999), lzh::Method::Lh6);
    const lzh::PartIndex good = p.index;
    ASSERT_EQ(good.starts.size(), 3u);
    auto encoded = [](lzh::PartIndex i) { return lzh::encodePartIndex(i); };
    struct Damage {
        const char* name;
        std::vector<uint8_t> index;
        bool accepted;  // well formed and fitting the sizes: the segments find the damage
    };
    lzh::PartIndex late = good, early = good, shorter = good, grouped = good;
    // Still in order and within the data, so only decoding can show that this start is off.
    late.starts[1] += 1;
    // Three bits before the third segment, so the second begins deep inside its own data and is
    // left with almost none.
    early.starts[0] = good.starts[1] - 3;
    // Every segment is a byte short, and the last one would have 999 + 3 = 1002 bytes.
    shorter.segmentBytes = kPartBytes - 1;
    // Two parts a segment, as a writer groups them: right, and decoded so.
    grouped.segmentBytes = 2 * kPartBytes;
    // The start of the third part is the start of the second pair: one segment of two parts, then
    // one of kPartBytes + 999 bytes.
    grouped.starts = {good.starts[1]};
    lzh::PartIndex backwards = good, beyond = good, huge = good;
    std::swap(backwards.starts[0], backwards.starts[1]);
    // One bit more than the data holds.
    beyond.starts[2] = p.data.size() * 8 + 1;
    // Three full segments of this size would need 6 * kPartBytes, more than the whole member, so
    // nothing is left for the last.
    huge.segmentBytes = 2 * kPartBytes;
    auto version2 = encoded(good);
    // The version is the first byte of the encoded index.
    version2[0] = 2;
    auto cut = encoded(good);
    cut.pop_back();
    const Damage damages[] = {
        {"a start one bit late", encoded(late), true},
        {"a start inside another segment", encoded(early), true},
        {"segments one byte short", encoded(shorter), true},
        {"two parts a segment", encoded(grouped), true},
        {"starts out of order", encoded(backwards), false},
        {"a start past the data", encoded(beyond), false},
        {"segments larger than the member", encoded(huge), false},
        {"an unknown version", version2, false},
        {"a start cut short", cut, false},
        {"nothing at all", {}, false},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        const fs::path archive = withIndex(dir, p, d.index);
        auto r = lzh::ArchiveReader::open(archive);
        ASSERT_TRUE(r.hasValue());
        auto m = r->next();
        ASSERT_TRUE(m.hasValue() && *m) << text::errorDetail(m.error());
        EXPECT_EQ(lzh::readPartIndex(**m, r->source()).has_value(), d.accepted);
        lzh::MemorySink out;
        // Through the reader, which must give the right bytes with or without a usable index.
        const auto s = r->decode(**m, out);
        EXPECT_TRUE(s.isOk()) << text::errorDetail(s.error());
        EXPECT_TRUE(out.bytes == p.input);
        // Only an accepted index sends the parted decoder into segments, so only these are put to
        // it directly, whatever the reader above chose.
        if (!d.accepted) continue;
        lzh::MemorySink parted;
        const auto ps = decodeParted(archive, **m, parted);
        EXPECT_TRUE(ps.isOk()) << text::errorDetail(ps.error());
        EXPECT_TRUE(parted.bytes == p.input);
    }
}

TEST(PartedDecode, AnIndexFitsOnlySizesItCouldHaveBeenWrittenFor) {
    // Sizes come from the header as much as the index does: a claim the
    // segments' memory would not hold is no index, whatever the data.
    constexpr uint64_t kMax = lzh::kMaxSegmentBytes;
    struct Case {
        const char* name;
        uint64_t segmentBytes;
        std::vector<uint64_t> starts;
        // Both in bytes, while the starts are in bits: a start of 800 is byte 100, and 1000 packed
        // bytes end at bit 8000.
        uint64_t packed, original;
        bool fits;
    };
    // What is left for the last segment decides most of these: original minus segmentBytes times
    // the number of starts must be from 1 to kMax. With one start, kPartBytes + 1 leaves 1 and
    // fits, while kPartBytes leaves 0 and does not. A start of 8000 is the very end of the data,
    // which leaves the last segment no bits.
    const Case cases[] = {
        {"two full segments", kPartBytes, {800}, 1000, 2 * kPartBytes, true},
        {"a last segment of one byte", kPartBytes, {800}, 1000, kPartBytes + 1, true},
        {"no byte left for the last", kPartBytes, {800}, 1000, kPartBytes, false},
        {"a start past the data", kPartBytes, {8000}, 1000, 2 * kPartBytes, false},
        {"segments as large as may be", kMax, {800}, 1000, 2 * kMax, true},
        {"segments larger than that", kMax + 1, {800}, 1000, 2 * kMax + 2, false},
        {"a last segment larger than that", kPartBytes, {800}, 1000, kPartBytes + kMax + 1, false},
        {"a terabyte claimed for a kilobyte", kPartBytes, {800}, 1000, uint64_t{1} << 40, false},
        {"no size at all", kPartBytes, {800}, 1000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lzh::PartIndex index;
        index.segmentBytes = c.segmentBytes;
        index.starts = c.starts;
        EXPECT_EQ(lzh::partIndexFits(index, c.packed, c.original), c.fits);
    }
}

TEST(PartedDecode, DamagedDataFailsAsItFailsForOneDecoder) {
    TempDir dir;
    const Parted p = makeParted(dir, acrossTheCuts(3 * kPartBytes + 4321), lzh::Method::Lh5);
    ASSERT_EQ(p.index.starts.size(), 3u);
    auto bytes = lzh_test::readFileBytes(p.archive);
    // Inside the third segment: the first two come out, the rest fails.
    bytes[p.member.dataOffset() + p.index.starts[1] / 8 + 20000] ^= 0x5A;
    const fs::path damaged = dir.path() / "damaged.lzh";
    lzh_test::writeFile(damaged, bytes);
    lzh::MemorySink parted;
    // The member read from the sound archive still serves, since only a byte of its data is
    // changed and not its header.
    const auto ps = decodeParted(damaged, p.member, parted);
    std::vector<uint8_t> data(
        bytes.begin() + static_cast<long>(p.member.dataOffset()),
        bytes.begin() + static_cast<long>(p.member.dataOffset() + p.member.packedSize));
    lzh::MemorySource in(data);
    lzh::MemorySink serial;
    const auto ss = lzh::decodeMemberData(p.member, in, serial);
    ASSERT_FALSE(ps.isOk());
    ASSERT_FALSE(ss.isOk());
    // Kind and fault must both agree, so that a user reads the same message whichever decoder ran.
    EXPECT_EQ(ps.error().kind, ss.error().kind);
    EXPECT_EQ(ps.error().fault, ss.error().fault);
    // At least two segments and not exactly two: part of the third may be written before the
    // damage is noticed. Only the first two are compared with the input.
    EXPECT_GE(parted.bytes.size(), 2 * kPartBytes);
    EXPECT_TRUE(
        std::equal(parted.bytes.begin(), parted.bytes.begin() + 2 * kPartBytes, p.input.begin()));
}

}  // namespace
