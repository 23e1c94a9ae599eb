// test_write_archive.cpp - prepareMember, ArchiveWriter and SpillBuffer on real
// files: which method each kind of entry gets, the end mark, errors named with
// the entry, a spilled member that leaves no named file behind, and a stored
// file that changes before it is written failing instead of being archived
// with a wrong CRC; a large file that the probe finds incompressible is stored
// at once, one with a compressible part anywhere the probe looks is not.
// Archives are read back with our own reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/os/fd_sink.h"
#include "lzh/read/archive_reader.h"
#include "lzh/write/archive_writer.h"
#include "lzh/write/spill_buffer.h"
#include "test_bytes.h"
#include "test_read_support.h"
#include "text/error_detail.h"

namespace {

namespace fs = std::filesystem;
using lzh_test::TempDir;

using lzh_test::randomBytes;

// The text repeats after 97 lines, 1930 bytes in all (10 lines of 19 and 87 of 20), so every match
// window used here reaches the previous copy. The last line is cut to make exactly n bytes.
std::vector<uint8_t> textBytes(size_t n) {
    std::string s;
    for (int i = 0; s.size() < n; ++i) s += "line " + std::to_string(i % 97) + " of the text\n";
    s.resize(n);
    return {s.begin(), s.end()};
}

// Time and mode are fixed values, not those of the file on disk, so a test can compare them
// exactly after reading back. The mode includes the regular-file type bits.
lzh::SourceEntry fileEntry(const fs::path& p, const std::string& name) {
    lzh::SourceEntry e;
    e.path = name;
    e.source = p;
    e.mtime = 1600000000;
    e.unixMode = 0100640;
    return e;
}

// The two vectors run in parallel: data[i] is the decoded content of members[i].
struct Written {
    std::vector<lzh::Member> members;
    std::vector<std::vector<uint8_t>> data;
};

// Reads an archive back with our reader: members and decoded data.
Written readBack(const fs::path& archive) {
    // This returns a value, so it can only use EXPECT; after a failed open or header it returns
    // what it has so far. Callers therefore check the member count before they index.
    Written w;
    auto r = lzh::ArchiveReader::open(archive);
    EXPECT_TRUE(r.hasValue());
    if (!r) return w;
    for (;;) {
        auto m = r->next();
        EXPECT_TRUE(m.hasValue()) << (m ? "" : text::errorDetail(m.error()));
        // A failed result and an empty one both end the loop; the empty one is the normal end of
        // the archive.
        if (!m || !*m) break;
        lzh::MemorySink out;
        EXPECT_TRUE(r->decode(**m, out).isOk()) << (*m)->path;
        w.members.push_back(**m);
        w.data.push_back(out.bytes);
    }
    return w;
}

class WriteArchive : public ::testing::Test {
  protected:
    // Prepares and writes the entries one after another, in the order given. The archive is always
    // out.lzh in the test's folder, so a second call replaces the first archive and its content
    // must be read before that. An entry that cannot be prepared fails the test but does not stop
    // the others.
    fs::path write(const std::vector<lzh::SourceEntry>& entries, lzh::WriterOptions opt = {}) {
        const fs::path archive = dir.path() / "out.lzh";
        lzh::UniqueFd fd(::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        lzh::FdSink sink(fd.get());
        lzh::ArchiveWriter w(sink, opt.header);
        for (const auto& e : entries) {
            auto pm = lzh::prepareMember(e, opt);
            EXPECT_TRUE(pm.hasValue())
                << e.path << ": " << (pm ? "" : text::errorDetail(pm.error()));
            if (pm) {
                EXPECT_TRUE(w.write(*pm).isOk());
            }
        }
        // finish() puts the end mark into the sink, so the flush has to come after it.
        EXPECT_TRUE(w.finish().isOk());
        EXPECT_TRUE(sink.flush().isOk());
        return archive;
    }
    // GoogleTest builds a new fixture for each test, so every test starts with an empty folder.
    TempDir dir;
};

TEST_F(WriteArchive, EachKindOfEntryGetsItsMethod) {
    const fs::path text = dir.path() / "text.txt", noise = dir.path() / "noise.bin",
                   empty = dir.path() / "empty";
    lzh_test::writeFile(text, textBytes(50000));
    lzh_test::writeFile(noise, randomBytes(20000, 1));
    lzh_test::writeFile(empty, {});
    // The folder entry has no source path, only a name, type, mode and time.
    lzh::SourceEntry folder;
    folder.path = "folder";
    folder.type = lzh::EntryType::Directory;
    folder.unixMode = 040750;
    folder.mtime = 1500000000;

    for (auto method : {lzh::Method::Lh5, lzh::Method::Lh6, lzh::Method::Lh7}) {
        lzh::WriterOptions opt;
        opt.encode.method = method;
        // The checks below index members by this order: folder 0, text 1, noise 2, empty file 3.
        const fs::path a = write({folder, fileEntry(text, "folder/text.txt"),
                                  fileEntry(noise, "noise.bin"), fileEntry(empty, "empty")},
                                 opt);
        Written w = readBack(a);
        ASSERT_EQ(w.members.size(), 4u);
        EXPECT_EQ(w.members[0].method, "-lhd-");
        EXPECT_EQ(w.members[0].type, lzh::EntryType::Directory);
        EXPECT_EQ(w.members[1].method, lzh::methodId(method));
        // The text has to shrink below 12500 bytes, which its 1930-byte period makes easy.
        EXPECT_LT(w.members[1].packedSize, 50000u / 4);
        EXPECT_EQ(w.data[1], lzh_test::readFileBytes(text));
        EXPECT_EQ(w.members[2].method, "-lh0-");  // random data does not shrink
        EXPECT_EQ(w.members[2].packedSize, 20000u);
        EXPECT_EQ(w.data[2], lzh_test::readFileBytes(noise));
        EXPECT_EQ(w.members[3].method, "-lh0-");
        EXPECT_EQ(w.members[3].originalSize, 0u);
        EXPECT_EQ(w.members[1].mtime, 1600000000);
        EXPECT_EQ(w.members[1].unixMode, 0100640u);
        EXPECT_EQ(w.members[0].unixMode, 040750u);
        const auto bytes = lzh_test::readFileBytes(a);
        EXPECT_EQ(bytes.back(), 0);  // end mark
    }
}

TEST_F(WriteArchive, MissingSourceAndBadNamesAreErrorsNamingTheEntry) {
    auto r = lzh::prepareMember(fileEntry(dir.path() / "absent", "absent.txt"), {});
    ASSERT_FALSE(r.hasValue());
    EXPECT_EQ(r.error().kind, lzh::ErrorKind::Io);
    EXPECT_EQ(r.error().member, "absent.txt");

    // This source exists, so the only thing wrong with the entry is a name that climbs out of the
    // archive's root.
    lzh_test::writeFile(dir.path() / "f", textBytes(10));
    auto bad = lzh::prepareMember(fileEntry(dir.path() / "f", "../f"), {});
    ASSERT_FALSE(bad.hasValue());
    EXPECT_EQ(bad.error().kind, lzh::ErrorKind::InvalidArgument);
}

TEST_F(WriteArchive, NothingMayFollowTheEndMark) {
    lzh_test::writeFile(dir.path() / "f", textBytes(10));
    lzh::MemorySink sink;
    lzh::ArchiveWriter w(sink, {});
    // Prepared and checked before finish(), so the refusal below can only come from the writer.
    auto pm = lzh::prepareMember(fileEntry(dir.path() / "f", "f"), {});
    ASSERT_TRUE(pm.hasValue());
    ASSERT_TRUE(w.finish().isOk());
    EXPECT_FALSE(w.write(*pm).isOk());
    // An archive without members is the end mark alone, and the refused write must not have added
    // a byte to it.
    EXPECT_EQ(sink.bytes, std::vector<uint8_t>{0});
}

// Passes an archive member by member through copyMember and compares the whole result, so a header
// rebuilt with any difference would show.
TEST_F(WriteArchive, CopyMemberKeepsHeaderAndDataByteForByte) {
    lzh_test::writeFile(dir.path() / "a", textBytes(30000));
    lzh_test::writeFile(dir.path() / "b", textBytes(100));
    const fs::path first =
        write({fileEntry(dir.path() / "a", "a"), fileEntry(dir.path() / "b", "b")});
    const auto original = lzh_test::readFileBytes(first);

    auto r = lzh::ArchiveReader::open(first);
    ASSERT_TRUE(r.hasValue());
    lzh::MemorySink copy;
    lzh::ArchiveWriter w(copy, {});
    for (;;) {
        auto m = r->next();
        ASSERT_TRUE(m.hasValue());
        if (!*m) break;
        auto mem = **m;
        ASSERT_TRUE(w.copyMember(r->source(), mem).isOk());
        // copyMember reads from the same source the reader walks, so the position is set to the
        // end of this member's data, where next() expects the following header.
        ASSERT_TRUE(r->source().seek(mem.dataOffset() + mem.packedSize).isOk());
    }
    ASSERT_TRUE(w.finish().isOk());
    EXPECT_EQ(copy.bytes, original);
}

// The same 300000 bytes go into two buffers, one with a limit above that size and one below it.
TEST(SpillBuffer, SmallStaysInMemoryLargeSpillsToAFileWithoutAName) {
    TempDir dir;
    const auto data = randomBytes(300000, 5);
    lzh::SpillBuffer small(dir.path(), 1 << 20);
    ASSERT_TRUE(small.write(data.data(), data.size()).isOk());
    EXPECT_TRUE(small.inMemory());

    lzh::SpillBuffer big(dir.path(), 100000);
    // Writes of 7000 bytes reach 98000 after 14 and pass the limit of 100000 on the 15th, so bytes
    // already held in memory have to end up ahead of the later ones.
    for (size_t at = 0; at < data.size(); at += 7000)
        ASSERT_TRUE(big.write(data.data() + at, std::min<size_t>(7000, data.size() - at)).isOk());
    EXPECT_FALSE(big.inMemory());
    EXPECT_EQ(big.size(), data.size());
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the spill file has a name";

    for (auto* b : {&small, &big}) {
        auto rd = b->reader();
        ASSERT_TRUE(rd.hasValue());
        // Ten bytes of spare room let a reader that returns too much show up as a size difference.
        std::vector<uint8_t> back(data.size() + 10);
        auto n = lzh::readFully(**rd, back.data(), back.size());
        ASSERT_TRUE(n.hasValue());
        back.resize(*n);
        EXPECT_EQ(back, data);
    }
}

// Twenty bytes against a limit of 10 force a spill into a folder that does not exist; the error
// comes from write(), not from the constructor.
TEST(SpillBuffer, AnUnusableFolderIsAnIoError) {
    lzh::SpillBuffer b("/nonexistent/folder", 10);
    uint8_t bytes[20] = {};
    auto s = b.write(bytes, sizeof bytes);
    ASSERT_FALSE(s.isOk());
    EXPECT_EQ(s.error().kind, lzh::ErrorKind::Io);
}

TEST_F(WriteArchive, CompressedMembersBeyondTheMemoryLimitSpill) {
    lzh_test::writeFile(dir.path() / "t", textBytes(12 << 20));
    lzh::WriterOptions opt;
    opt.spillDir = dir.path() / "spill";
    // The spill folder is separate from the one holding the source, so anything found in it comes
    // from the spill.
    fs::create_directory(opt.spillDir);
    auto pm = lzh::prepareMember(fileEntry(dir.path() / "t", "t"), opt);
    ASSERT_TRUE(pm.hasValue());
    EXPECT_EQ(pm->member.method, "-lh5-");
    EXPECT_EQ(pm->data->size(), pm->member.packedSize);
    // Checked while pm still holds its data, so a spill file with a name would be seen here.
    EXPECT_TRUE(fs::is_empty(opt.spillDir));
}

TEST_F(WriteArchive, ALargeStoredFileChangedBeforeWritingFails) {
    const fs::path p = dir.path() / "noise";
    lzh_test::writeFile(p, randomBytes(6 << 20, 9));  // beyond the in-memory limit
    auto pm = lzh::prepareMember(fileEntry(p, "noise"), {});
    ASSERT_TRUE(pm.hasValue());
    ASSERT_EQ(pm->member.method, "-lh0-");
    {
        lzh::UniqueFd fd(::open(p.c_str(), O_WRONLY));
        // Overwriting 7 bytes in place keeps the file size, so only the content can give the
        // change away. It happens after prepareMember has already settled on storing the file.
        ASSERT_EQ(::pwrite(fd.get(), "changed", 7, 1000), 7);
    }
    lzh::MemorySink sink;
    lzh::ArchiveWriter w(sink, {});
    auto s = w.write(*pm);
    ASSERT_FALSE(s.isOk());
    // The error has to name the entry even though it arises while writing, not while preparing.
    EXPECT_EQ(s.error().member, "noise");
}

// Files over the probe's threshold, made of noise and text in different places:
// stored without a full pass only when no part of them shrinks.
TEST_F(WriteArchive, TheProbeStoresOnlyWhatNothingShrinks) {
    auto cat = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> v;
        for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    // A block of noise repeated 30000 bytes apart: beyond -lh5-'s window only.
    std::vector<uint8_t> repeated;
    const auto block = randomBytes(30000, 7);
    // 5 << 19 is 2621440, so the loop stops at 88 copies, 2640000 bytes. A distance of 30000 is
    // out of reach for an 8 KiB window but within 32 KiB and 64 KiB, which is why the same bytes
    // are stored for -lh5- and compressed for -lh6- and -lh7-.
    while (repeated.size() < (size_t{5} << 19))
        repeated.insert(repeated.end(), block.begin(), block.end());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        lzh::Method method;
        bool stored;
    };
    // The compressible part sits at the end, at the start or in the middle, so a probe that looked
    // at only one of these places would fail a case.
    const Case cases[] = {
        {"noise", randomBytes(3 << 20, 2), lzh::Method::Lh5, true},
        {"noise-lh7", randomBytes(3 << 20, 3), lzh::Method::Lh7, true},
        {"noise-then-text", cat({randomBytes(5 << 19, 4), textBytes(600 << 10)}), lzh::Method::Lh5,
         false},
        {"text-then-noise", cat({textBytes(200 << 10), randomBytes(3 << 20, 5)}), lzh::Method::Lh6,
         false},
        {"text-inside-noise",
         cat({randomBytes(1 << 20, 6), textBytes(1 << 20), randomBytes(1 << 20, 8)}),
         lzh::Method::Lh5, false},
        {"far-repeats-lh5", repeated, lzh::Method::Lh5, true},
        {"far-repeats-lh6", repeated, lzh::Method::Lh6, false},
        {"far-repeats-lh7", repeated, lzh::Method::Lh7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = dir.path() / c.name;
        lzh_test::writeFile(p, c.bytes);
        lzh::WriterOptions opt;
        opt.encode.method = c.method;
        // Each round overwrites out.lzh, which is fine because readBack has taken everything into
        // memory by then.
        Written w = readBack(write({fileEntry(p, c.name)}, opt));
        ASSERT_EQ(w.members.size(), 1u);
        EXPECT_EQ(w.data[0], c.bytes);
        if (c.stored) {
            EXPECT_EQ(w.members[0].method, "-lh0-");
            EXPECT_EQ(w.members[0].packedSize, c.bytes.size());
        } else {
            EXPECT_EQ(w.members[0].method, lzh::methodId(c.method));
            // The smallest text part is 200 KiB and nearly vanishes, so asking for 100 KiB saved
            // leaves room for noise that grows a little when compressed.
            EXPECT_LT(w.members[0].packedSize, c.bytes.size() - (100 << 10));
        }
    }
}

TEST_F(WriteArchive, AProbeCanBeStopped) {
    const fs::path p = dir.path() / "noise";
    lzh_test::writeFile(p, randomBytes(3 << 20, 11));
    uint64_t calls = 0, bytes = 0;
    // Returning false asks prepareMember to stop. The number of calls and the sum of the deltas
    // are kept apart, as a call may report no progress at all.
    auto pm = lzh::prepareMember(fileEntry(p, "noise"), {}, [&](uint64_t delta) {
        ++calls;
        bytes += delta;
        return false;
    });
    ASSERT_FALSE(pm.hasValue());
    EXPECT_EQ(pm.error().kind, lzh::ErrorKind::Cancelled);
    EXPECT_EQ(pm.error().member, "noise");
    EXPECT_EQ(calls, 1u);  // asked before the first sample, and it stops there
    EXPECT_EQ(bytes, 0u);
}

}  // namespace
