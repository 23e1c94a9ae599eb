// archive_writer.cpp - prepareMember (compress or store one entry) and ArchiveWriter.
//
// A file is compressed into a SpillBuffer whose sink gives up as soon as the
// output reaches the input's size: the member is then stored as -lh0-. Stored
// data up to the spill limit is kept in memory; larger stored files are re-read
// from the still-open source when the member is written, and their CRC is
// checked again then, so a file changed in between fails instead of being
// archived with a wrong CRC. A large file is first probed (looksIncompressible)
// so that JPEG, PNG or .gz data is stored without being compressed in full.
#include "lzh/archive_writer.h"

#include <algorithm>
#include <vector>

#include "lzh/crc16.h"
#include "lzh/header_write_common.h"
#include "lzh/incompressible_probe.h"
#include "lzh/spill_buffer.h"

namespace lzh {
namespace {

// The most read at a time, in write() and copyMember(), whatever the size of the member.
constexpr size_t kCopyChunk = size_t{1} << 18;

// Forwards to a SpillBuffer until `limit` bytes, then refuses: compressing
// further cannot make the member smaller than storing it.
class CappedSink final : public ByteSink {
  public:
    CappedSink(ByteSink& inner, uint64_t limit) : inner_(inner), limit_(limit) {}
    Status write(const uint8_t* data, size_t n) override {
        if (count_ + n >= limit_) {
            hit = true;
            return Error{
                ErrorKind::InvalidArgument, "compressed data not smaller than the input", 0, {}};
        }
        count_ += n;
        return inner_.write(data, n);
    }
    bool hit = false;

  private:
    ByteSink& inner_;
    uint64_t limit_;
    uint64_t count_ = 0;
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

// Fills in the path only when the error names no member yet, so a name set deeper down is kept.
Error withMember(Error e, const std::string& path) {
    if (e.member.empty()) e.member = path;
    return e;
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
        if (!report(total)) return Error{ErrorKind::Cancelled, "archiving cancelled", 0, m.path};
        if (small || total <= kDefaultSpillMemory)
            if (auto s = data->write(chunk.data(), *got); !s)
                return withMember(std::move(s).error(), m.path);
    }
    if (!(small && total <= kDefaultSpillMemory)) {
        UniqueFd again(::dup(src.fd()));
        if (!again) return ioError(errno, "dup", m.path);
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

// These are defaulted here because the header only declares SpillBuffer, and a unique_ptr needs
// the whole type to destroy what it holds.
PreparedMember::PreparedMember() = default;
PreparedMember::PreparedMember(PreparedMember&&) noexcept = default;
PreparedMember& PreparedMember::operator=(PreparedMember&&) noexcept = default;
PreparedMember::~PreparedMember() = default;

Expected<PreparedMember> prepareMember(const SourceEntry& entry, const WriterOptions& options,
                                       const ProgressFn& progress) {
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
        return pm;
    }

    auto src = FileSource::open(entry.source);
    if (!src) return withMember(std::move(src).error(), entry.path);

    // Progress counts each input byte once even when it is read twice.
    uint64_t reported = 0;
    auto report = [&](uint64_t doneInPass) {
        if (doneInPass <= reported) return true;
        uint64_t delta = doneInPass - reported;
        reported = doneInPass;
        return reportProgress(progress, delta);
    };

    if (src->size() == 0 || options.encode.method == Method::Lh0)
        return storeFile(*src, std::move(m), options, report);

    auto probe = looksIncompressible(*src, options.encode, progress);
    if (!probe) return withMember(std::move(probe).error(), entry.path);
    if (*probe) return storeFile(*src, std::move(m), options, report);
    if (auto s = src->seek(0); !s) return withMember(std::move(s).error(), entry.path);

    auto data = std::make_unique<SpillBuffer>(options.spillDir);
    CappedSink capped(*data, src->size());
    uint64_t passDone = 0;
    ProgressFn passProgress = [&](uint64_t delta) {
        passDone += delta;
        return report(passDone);
    };
    InputShape shape;
    shape.expectedSize = src->size();
    auto r = encodeStream(*src, capped, options.encode, passProgress, shape);
    if (!r) {
        if (capped.hit) return storeFile(*src, std::move(m), options, report);
        return withMember(std::move(r).error(), entry.path);
    }
    if (r->inputBytes == 0 || r->outputBytes >= r->inputBytes)
        return storeFile(*src, std::move(m), options, report);

    m.method = std::string(methodId(options.encode.method));
    m.packedSize = r->outputBytes;
    m.originalSize = r->inputBytes;
    m.crc = r->crc;
    PreparedMember pm;
    pm.member = std::move(m);
    pm.data = std::move(data);
    return pm;
}

ArchiveWriter::ArchiveWriter(ByteSink& out, HeaderOptions header) : out_(out), header_(header) {}

Status ArchiveWriter::write(PreparedMember& pm) {
    const Member& m = pm.member;
    if (finished_) return Error{ErrorKind::InvalidArgument, "archive already finished", 0, m.path};
    if (!pm.data || pm.data->size() != m.packedSize)
        return Error{ErrorKind::InvalidArgument, "member data missing or of the wrong size", 0,
                     m.path};
    auto header = writeMemberHeader(m, header_);
    if (!header) return std::move(header).error();
    if (auto s = out_.write(*header); !s) return s;
    written_ += header->size();

    auto in = pm.data->reader();
    if (!in) return withMember(std::move(in).error(), m.path);
    std::vector<uint8_t> chunk(std::min<uint64_t>(kCopyChunk, std::max<uint64_t>(m.packedSize, 1)));
    Crc16 crc;
    uint64_t copied = 0;
    for (;;) {
        auto got = (*in)->read(chunk.data(), chunk.size());
        if (!got) return withMember(std::move(got).error(), m.path);
        if (*got == 0) break;
        crc.update(chunk.data(), *got);
        if (auto s = out_.write(chunk.data(), *got); !s) return s;
        copied += *got;
    }
    written_ += copied;
    if (copied != m.packedSize || (m.method == "-lh0-" && crc.value() != m.crc))
        return Error{ErrorKind::Io, "file changed while it was being archived", 0, m.path};
    return {};
}

Status ArchiveWriter::copyMember(SeekableSource& from, const Member& m) {
    if (finished_) return Error{ErrorKind::InvalidArgument, "archive already finished", 0, m.path};
    if (auto s = from.seek(m.headerOffset); !s) return s;
    LimitedSource limited(from, m.headerSize + m.packedSize);
    std::vector<uint8_t> chunk(kCopyChunk);
    for (;;) {
        auto got = limited.read(chunk.data(), chunk.size());
        if (!got) return withMember(std::move(got).error(), m.path);
        if (*got == 0) break;
        if (auto s = out_.write(chunk.data(), *got); !s) return s;
        written_ += *got;
    }
    return {};
}

Status ArchiveWriter::finish() {
    if (finished_) return {};
    const uint8_t end = 0;
    if (auto s = out_.write(&end, 1); !s) return s;
    ++written_;
    finished_ = true;
    return {};
}

}  // namespace lzh
