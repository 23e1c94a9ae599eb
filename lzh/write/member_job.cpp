// member_job.cpp - one entry compressed or stored; a large file part by part.
//
// A file is compressed into a SpillBuffer whose sink gives up as soon as the
// output reaches the input's size: the member is then stored as -lh0-. Stored
// data up to the spill limit is kept in memory; larger stored files are re-read
// from the still-open source when the member is written, and their CRC is
// checked again then, so a file changed in between fails instead of being
// archived with a wrong CRC. A large file is first probed (looksIncompressible)
// so that JPEG, PNG or .gz data is stored without being compressed in full.
#include "lzh/write/member_job.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "lzh/common/crc16.h"
#include "lzh/encode/incompressible_probe.h"
#include "lzh/format/header_write_common.h"
#include "lzh/os/fd_sink.h"
#include "lzh/os/file_source.h"
#include "lzh/write/bit_joiner.h"
#include "lzh/write/spill_buffer.h"

namespace lzh {
namespace {

constexpr size_t kCopyChunk = size_t{1} << 18;

// A text file as the archive is to hold it, in an unnamed file that the
// encoder then reads like any other (in parts, on threads).
Expected<FileSource> textCopy(FileSource& src, const WriterOptions& options) {
    auto fd = openAnonymousFile(options.spillDir);
    if (!fd) return std::move(fd).error();
    FdSink file(fd->get());
    TextSink text(file, options.text, TextWay::IntoArchive);
    std::vector<uint8_t> buf(kCopyChunk);
    for (;;) {
        auto got = src.read(buf.data(), buf.size());
        if (!got) return std::move(got).error();
        if (*got == 0) break;
        if (auto w = text.write(buf.data(), *got); !w) return std::move(w).error();
    }
    if (auto w = text.finish(); !w) return std::move(w).error();
    if (auto f = file.flush(); !f) return std::move(f).error();
    const uint64_t size = file.written();
    return FileSource(std::move(*fd), size);
}

// Forwards to a SpillBuffer until `limit` bytes, then refuses: compressing
// further cannot make the member smaller than storing it.
class CappedSink final : public ByteSink {
  public:
    CappedSink(ByteSink& inner, uint64_t limit) : inner_(&inner), limit_(limit) {}
    Status write(const uint8_t* data, size_t n) override {
        if (count_ + n >= limit_) {
            hit = true;
            return invalidRequest(Fault::CompressedNotSmaller);
        }
        count_ += n;
        return inner_->write(data, n);
    }
    // Later bytes go to `inner`; the limit counts on over both.
    void redirect(ByteSink& inner) { inner_ = &inner; }
    bool hit = false;

  private:
    ByteSink* inner_;
    uint64_t limit_;
    uint64_t count_ = 0;
};

// Bytes [offset, offset + limit) of a file by positioned reads, which leave
// the descriptor's own position alone: parts of one file read at once.
class PartSource final : public ByteSource {
  public:
    PartSource(int fd, uint64_t offset, uint64_t limit) : fd_(fd), pos_(offset), left_(limit) {}
    Expected<size_t> read(uint8_t* buf, size_t n) override {
        auto got = preadFull(fd_, buf, static_cast<size_t>(std::min<uint64_t>(n, left_)), pos_,
                             IoStep::Read);
        if (!got) return got;
        pos_ += *got;
        left_ -= *got;
        return got;
    }

  private:
    int fd_;
    uint64_t pos_;
    uint64_t left_;
};

Member baseMember(const SourceEntry& e, const WriterOptions& o) {
    Member m;
    m.path = e.path;
    m.type = e.type;
    m.linkTarget = e.linkTarget;
    m.mtime = e.mtime;
    m.unixMode = e.unixMode;
    m.uid = e.uid;
    m.gid = e.gid;
    m.level = static_cast<uint8_t>(o.header.level);
    m.osId = detail::kWriterOsId;
    return m;
}

// Reads the whole file again as -lh0- data: into memory when small, else only
// its CRC now and the bytes when the member is written.
Expected<PreparedMember> storeFile(FileSource& src, Member m, const WriterOptions& o,
                                   const std::function<bool(uint64_t)>& report) {
    if (auto s = src.seek(0); !s) return withMember(std::move(s).error(), m.path);
    const bool small = src.size() <= kDefaultSpillMemory;
    auto data = std::make_unique<SpillBuffer>(o.spillDir);
    // One byte more than the file: its end is then seen in one read.
    std::vector<uint8_t> chunk(std::min<uint64_t>(kCopyChunk, src.size() + 1));
    Crc16 crc;
    uint64_t total = 0;
    for (;;) {
        auto got = src.read(chunk.data(), chunk.size());
        if (!got) return withMember(std::move(got).error(), m.path);
        if (*got == 0) break;
        crc.update(chunk.data(), *got);
        total += *got;
        if (!report(total)) return cancelled(m.path);
        if (small || total <= kDefaultSpillMemory)
            if (auto s = data->write(chunk.data(), *got); !s)
                return withMember(std::move(s).error(), m.path);
    }
    if (!(small && total <= kDefaultSpillMemory)) {
        UniqueFd again(::dup(src.fd()));
        if (!again) return ioError(IoStep::Dup, errno, {}, m.path);
        data = SpillBuffer::referTo(std::move(again), total);
    }
    m.method = "-lh0-";
    m.packedSize = total;
    m.originalSize = total;
    m.crc = crc.value();
    PreparedMember pm;
    pm.member = std::move(m);
    pm.data = std::move(data);
    return pm;
}

}  // namespace

struct MemberJob::State {
    Member m;
    WriterOptions options;
    std::optional<FileSource> src;
    std::optional<PreparedMember> ready;  // finished by begin()
    size_t parts = 0;
    // Joining, for a file of several parts.
    std::unique_ptr<SpillBuffer> data;  // until streamTo()
    bool streamed = false;
    std::unique_ptr<CappedSink> capped;
    std::unique_ptr<BitJoiner> joiner;
    size_t added = 0;
    PartIndex index;             // for the member's header, filled in as parts are joined
    size_t partsPerSegment = 1;  // of the index
    bool full = false;           // the stream reached the file's size: store it
    uint16_t streamCrc = 0;
    uint64_t inputBytes = 0;
    // Input bytes the parts reported, so that storing counts none twice.
    mutable std::atomic<uint64_t> reported{0};
};

MemberJob::MemberJob(std::unique_ptr<State> s) : s_(std::move(s)) {}
MemberJob::MemberJob(MemberJob&&) noexcept = default;
MemberJob& MemberJob::operator=(MemberJob&&) noexcept = default;
MemberJob::~MemberJob() = default;

size_t MemberJob::parts() const { return s_->parts; }

Expected<MemberJob> MemberJob::begin(const SourceEntry& entry, const WriterOptions& options,
                                     const ProgressFn& progress) {
    auto st = std::make_unique<State>();
    State& s = *st;
    s.options = options;
    Member m = baseMember(entry, options);

    // Refuse a name the header cannot hold before reading any data.
    {
        Member probe = m;
        probe.method = "-lh0-";
        if (entry.type == EntryType::File) {
            std::error_code ec;
            auto sz = std::filesystem::file_size(entry.source, ec);
            if (!ec) probe.packedSize = probe.originalSize = sz;
        }
        auto h = writeMemberHeader(probe, options.header);
        if (!h) return std::move(h).error();
    }

    if (entry.type != EntryType::File) {
        m.method = "-lhd-";
        PreparedMember pm;
        pm.member = std::move(m);
        pm.data = std::make_unique<SpillBuffer>(options.spillDir);
        s.ready = std::move(pm);
        return MemberJob(std::move(st));
    }

    auto opened =
        FileSource::openCollected(entry.source, entry.device, entry.inode, entry.followLink);
    if (!opened) return withMember(std::move(opened).error(), entry.path);
    if (options.text != TextForm::Binary) {
        auto copy = textCopy(*opened, options);
        if (!copy) return withMember(std::move(copy).error(), entry.path);
        opened = std::move(copy);
    }
    s.src.emplace(std::move(*opened));
    FileSource& src = *s.src;

    // Progress counts each input byte once even when it is read twice.
    uint64_t reported = 0;
    auto report = [&](uint64_t doneInPass) {
        if (doneInPass <= reported) return true;
        uint64_t delta = doneInPass - reported;
        reported = doneInPass;
        return reportProgress(progress, delta);
    };
    auto finishWith = [&](Expected<PreparedMember> pm) -> Expected<MemberJob> {
        if (!pm) return std::move(pm).error();
        s.ready = std::move(*pm);
        return MemberJob(std::move(st));
    };

    if (src.size() == 0 || options.encode.method == Method::Lh0)
        return finishWith(storeFile(src, std::move(m), options, report));

    auto probe = looksIncompressible(src, options.encode, progress);
    if (!probe) return withMember(std::move(probe).error(), entry.path);
    if (*probe) return finishWith(storeFile(src, std::move(m), options, report));

    if (const uint64_t parts = partCount(src.size(), options.encode.method); parts > 0) {
        s.parts = static_cast<size_t>(parts);
        s.m = std::move(m);
        // An index of where the segments will start, its starts filled in as
        // the parts are joined: the header written before the data has its
        // final length. Groups of parts make one segment when there are more
        // parts than an index names; a header that cannot hold the index as
        // well goes without it.
        s.partsPerSegment = (s.parts + kMaxIndexedSegments - 1) / kMaxIndexedSegments;
        const size_t segments = (s.parts + s.partsPerSegment - 1) / s.partsPerSegment;
        if (segments >= 2 && options.header.level >= 1 &&
            s.partsPerSegment * kPartBytes <= kMaxSegmentBytes) {
            s.index.segmentBytes = s.partsPerSegment * kPartBytes;
            s.index.starts.assign(segments - 1, 0);
            Member withIndex = s.m;
            withIndex.method = std::string(methodId(options.encode.method));
            withIndex.packedSize = withIndex.originalSize = src.size();
            if (!writeMemberHeader(withIndex, options.header, &s.index)) s.index = {};
        }
        s.data = std::make_unique<SpillBuffer>(options.spillDir);
        s.capped = std::make_unique<CappedSink>(*s.data, src.size());
        s.joiner = std::make_unique<BitJoiner>(*s.capped);
        return MemberJob(std::move(st));
    }

    if (auto sk = src.seek(0); !sk) return withMember(std::move(sk).error(), entry.path);
    auto data = std::make_unique<SpillBuffer>(options.spillDir);
    CappedSink capped(*data, src.size());
    uint64_t passDone = 0;
    ProgressFn passProgress = [&](uint64_t delta) {
        passDone += delta;
        return report(passDone);
    };
    InputShape shape;
    shape.expectedSize = src.size();
    auto r = encodeStream(src, capped, options.encode, passProgress, shape);
    if (!r) {
        if (capped.hit) return finishWith(storeFile(src, std::move(m), options, report));
        return withMember(std::move(r).error(), entry.path);
    }
    if (r->inputBytes == 0 || r->outputBytes >= r->inputBytes)
        return finishWith(storeFile(src, std::move(m), options, report));

    m.method = std::string(methodId(options.encode.method));
    m.packedSize = r->outputBytes;
    m.originalSize = r->inputBytes;
    m.crc = r->crc;
    PreparedMember pm;
    pm.member = std::move(m);
    pm.data = std::move(data);
    return finishWith(std::move(pm));
}

Expected<EncodedPart> MemberJob::compressPart(size_t k, const ProgressFn& progress) const {
    const State& s = *s_;
    if (k >= s.parts) return invalidRequest(Fault::NoSuchPart, s.m.path);
    const int fd = s.src->fd();
    const uint64_t start = k * kPartBytes;
    const bool last = k + 1 == s.parts;
    const uint64_t window = uint64_t{1} << lhParams(s.options.encode.method)->dictBits;

    // The window before the part: what its matches may reach back into.
    std::vector<uint8_t> history(static_cast<size_t>(std::min(start, window)));
    PartSource before(fd, start - history.size(), history.size());
    auto got = before.read(history.data(), history.size());
    if (!got) return withMember(std::move(got).error(), s.m.path);
    if (*got != history.size()) return sourceChanged(s.m.path);

    // The last part reads on to the end, wherever the end now is.
    PartSource in(fd, start, last ? UINT64_MAX : kPartBytes);
    InputShape shape;
    shape.expectedSize = last ? s.src->size() - start : kPartBytes;
    MemorySink sink;
    sink.bytes.reserve(static_cast<size_t>(shape.expectedSize / 2));
    shape.history = history;
    ProgressFn counted = [&](uint64_t delta) {
        s.reported.fetch_add(delta, std::memory_order_relaxed);
        return reportProgress(progress, delta);
    };
    auto r = encodeStream(in, sink, s.options.encode, counted, shape);
    if (!r) return withMember(std::move(r).error(), s.m.path);
    // A part that came short shifts every later one: the cuts no longer hold.
    if (!last && r->inputBytes != kPartBytes) return sourceChanged(s.m.path);
    EncodedPart part;
    part.bytes = std::move(sink.bytes);
    part.bits = r->outputBits;
    part.inputBytes = r->inputBytes;
    part.crc = r->crc;
    return part;
}

Expected<bool> MemberJob::addPart(EncodedPart part) {
    State& s = *s_;
    if (s.full) return false;
    if (s.added >= s.parts) return invalidRequest(Fault::MorePartsThanMember, s.m.path);
    if (auto st = s.joiner->append(part.bytes, part.bits); !st) {
        if (!s.capped->hit) return withMember(std::move(st).error(), s.m.path);
        s.full = true;
        return false;
    }
    s.streamCrc = crc16Combine(s.streamCrc, part.crc, part.inputBytes);
    s.inputBytes += part.inputBytes;
    ++s.added;
    // The next part starts a segment: note where, for the index.
    if (!s.index.empty() && s.added % s.partsPerSegment == 0 && s.added < s.parts)
        s.index.starts[s.added / s.partsPerSegment - 1] = s.joiner->bits();
    return s.added < s.parts;
}

PreparedMember MemberJob::provisional() const {
    const State& s = *s_;
    PreparedMember pm;
    pm.member = s.m;
    pm.member.method = std::string(methodId(s.options.encode.method));
    pm.member.packedSize = pm.member.originalSize = s.src ? s.src->size() : 0;
    pm.parts = s.index;
    return pm;
}

Status MemberJob::streamTo(ByteSink& sink) {
    State& s = *s_;
    if (!s.joiner || s.streamed) return invalidRequest(Fault::NotInParts, s.m.path);
    auto in = s.data->reader();
    if (!in) return withMember(std::move(in).error(), s.m.path);
    std::vector<uint8_t> chunk(
        static_cast<size_t>(std::clamp<uint64_t>(s.data->size(), 1, kCopyChunk)));
    for (;;) {
        auto got = (*in)->read(chunk.data(), chunk.size());
        if (!got) return withMember(std::move(got).error(), s.m.path);
        if (*got == 0) break;
        if (auto st = sink.write(chunk.data(), *got); !st) return st;
    }
    s.capped->redirect(sink);
    s.data.reset();
    s.streamed = true;
    return {};
}

Expected<PreparedMember> MemberJob::finish(const ProgressFn& progress) {
    State& s = *s_;
    if (s.ready) {
        PreparedMember pm = std::move(*s.ready);
        s.ready.reset();
        return pm;
    }
    if (!s.joiner) return invalidRequest(Fault::MemberFinished);
    if (!s.full && s.added < s.parts)
        return invalidRequest(Fault::FinishedBeforeLastPart, s.m.path);
    if (!s.full)
        if (auto st = s.joiner->finish(); !st) {
            if (!s.capped->hit) return withMember(std::move(st).error(), s.m.path);
            s.full = true;
        }
    const uint64_t packed = s.joiner->bytes();
    s.joiner.reset();
    s.capped.reset();
    if (s.full || packed >= s.inputBytes) {
        s.data.reset();
        // The parts reported what they read; storing reports only what lies beyond.
        uint64_t reported = s.reported.load();
        auto report = [&](uint64_t done) {
            if (done <= reported) return true;
            const uint64_t delta = done - reported;
            reported = done;
            return reportProgress(progress, delta);
        };
        return storeFile(*s.src, std::move(s.m), s.options, report);
    }
    Member m = std::move(s.m);
    m.method = std::string(methodId(s.options.encode.method));
    m.packedSize = packed;
    m.originalSize = s.inputBytes;
    m.crc = s.streamCrc;
    PreparedMember pm;
    pm.member = std::move(m);
    pm.data = std::move(s.data);
    pm.inPlace = s.streamed;
    pm.parts = std::move(s.index);
    return pm;
}

}  // namespace lzh
