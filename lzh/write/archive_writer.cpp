// archive_writer.cpp - prepareMember (one entry, on the calling thread) and
// ArchiveWriter.
#include "lzh/write/archive_writer.h"

#include <algorithm>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/write/member_job.h"
#include "lzh/write/spill_buffer.h"

namespace lzh {
namespace {

// Puts an archive out in order: for each member a header and its data, then one zero byte as the
// end mark, with a running count of the bytes. prepareMember takes an entry through a MemberJob
// and gives the header fields and data that write() needs. A member goes out whole through
// write(), or in two steps: beginStreamed writes a provisional header, the caller sends the data
// through the returned sink, and write() settles the header. Between those steps streamed_ is set,
// and copyMember and finish refuse to run. After finish only keepAfterEnd adds bytes.
constexpr size_t kCopyChunk = size_t{1} << 18;

}  // namespace

// Defined here, not in the header, because SpillBuffer is only declared there and unique_ptr needs
// the complete type to destroy it.
PreparedMember::PreparedMember() = default;
PreparedMember::PreparedMember(PreparedMember&&) noexcept = default;
PreparedMember& PreparedMember::operator=(PreparedMember&&) noexcept = default;
PreparedMember::~PreparedMember() = default;

// The parts one after another: the same member any number of threads gives.
Expected<PreparedMember> prepareMember(const SourceEntry& entry, const WriterOptions& options,
                                       const ProgressFn& progress) {
    auto job = MemberJob::begin(entry, options, progress);
    if (!job) return std::move(job).error();
    // parts() is 0 when begin() has already finished the member, as for a directory or an empty
    // file; the loop is then skipped and finish() hands that member out.
    for (size_t k = 0; k < job->parts(); ++k) {
        auto part = job->compressPart(k, progress);
        if (!part) return std::move(part).error();
        auto more = job->addPart(std::move(*part));
        if (!more) return std::move(more).error();
        // False comes after the last part, but also once the joined stream reaches the file's
        // size: compressing further parts would be wasted, as finish() then stores the file.
        if (!*more) break;
    }
    return job->finish(progress);
}

ArchiveWriter::ArchiveWriter(ByteSink& out, HeaderOptions header) : out_(out), header_(header) {}
ArchiveWriter::ArchiveWriter(RewritableSink& out, HeaderOptions header)
    : out_(out), rewritable_(&out), header_(header) {}

Expected<ByteSink*> ArchiveWriter::beginStreamed(const PreparedMember& provisional) {
    const Member& m = provisional.member;
    if (finished_) return invalidRequest(Fault::ArchiveFinished, m.path);
    if (!rewritable_ || streamed_) return invalidRequest(Fault::CannotStreamInto, m.path);
    auto header = writeMemberHeader(m, header_, &provisional.parts);
    if (!header) return std::move(header).error();
    Streamed st;
    // Taken before the header goes out: finishStreamed overwrites from here, and write() truncates
    // back to here.
    st.headerAt = rewritable_->written();
    st.headerSize = header->size();
    if (auto s = out_.write(*header); !s) return std::move(s).error();
    // Held by pointer, so the address given to the caller stays good when st moves into streamed_.
    st.sink = std::make_unique<StreamSink>(out_);
    streamed_ = std::move(st);
    return static_cast<ByteSink*>(streamed_->sink.get());
}

Status ArchiveWriter::finishStreamed(PreparedMember& pm, Streamed& st) {
    const Member& m = pm.member;
    if (st.sink->count != m.packedSize)
        return invalidRequest(Fault::DataMissingOrWrongSize, m.path);
    auto header = writeMemberHeader(m, header_, &pm.parts);
    if (!header) return std::move(header).error();
    // Only a file that grew or shrank across 4 GiB while it was read changes
    // the header's length; its data cannot be moved to make room.
    if (header->size() != st.headerSize) return sourceChanged(m.path);
    if (auto s = rewritable_->overwrite(st.headerAt, *header); !s) return s;
    // beginStreamed counted nothing, so header and data are added together here, and a streamed
    // member that is dropped never enters the count.
    written_ += header->size() + st.sink->count;
    return {};
}

Status ArchiveWriter::write(PreparedMember& pm) {
    const Member& m = pm.member;
    if (finished_) return invalidRequest(Fault::ArchiveFinished, m.path);
    if (streamed_) {
        Streamed st = std::move(*streamed_);
        // Cleared before anything can fail, so streamFailed() answers false from here on: ask it
        // before calling write().
        streamed_.reset();
        if (pm.inPlace) return finishStreamed(pm, st);
        // Stored after all: what was streamed goes, and the member is written whole.
        if (auto s = rewritable_->truncate(st.headerAt); !s) return s;
    } else if (pm.inPlace) {
        return invalidRequest(Fault::NotStreamed, m.path);
    }
    // Checked before the header goes out, so a member refused here adds nothing to the archive.
    if (!pm.data || pm.data->size() != m.packedSize)
        return invalidRequest(Fault::DataMissingOrWrongSize, m.path);
    auto header = writeMemberHeader(m, header_, &pm.parts);
    if (!header) return std::move(header).error();
    if (auto s = out_.write(*header); !s) return s;
    written_ += header->size();

    auto in = pm.data->reader();
    if (!in) return withMember(std::move(in).error(), m.path);
    // A 100-byte member gets a 100-byte chunk, a 1 MiB one 256 KiB; an empty one still gets one
    // byte, as a read into no space could not tell data from the end.
    std::vector<uint8_t> chunk(std::min<uint64_t>(kCopyChunk, std::max<uint64_t>(m.packedSize, 1)));
    // Stored data may be read again from its source, which can have changed
    // since its CRC was taken; compressed data is our own and is not checked.
    const bool stored = m.method == "-lh0-";
    Crc16 crc;
    uint64_t copied = 0;
    for (;;) {
        auto got = (*in)->read(chunk.data(), chunk.size());
        if (!got) return withMember(std::move(got).error(), m.path);
        if (*got == 0) break;
        if (stored) crc.update(chunk.data(), *got);
        if (auto s = out_.write(chunk.data(), *got); !s) return s;
        copied += *got;
    }
    written_ += copied;
    // Known only after the last read, so on this error the header and data are already written and
    // counted.
    if (copied != m.packedSize || (stored && crc.value() != m.crc)) return sourceChanged(m.path);
    return {};
}

Status ArchiveWriter::copyMember(SeekableSource& from, const Member& m) {
    if (streamed_) return invalidRequest(Fault::StreamInProgress, m.path);
    if (finished_) return invalidRequest(Fault::ArchiveFinished, m.path);
    return copyRange(from, m.headerOffset, m.headerSize + m.packedSize, m.path);
}

Status ArchiveWriter::copyRange(SeekableSource& from, uint64_t offset, uint64_t size,
                                const std::string& member) {
    if (auto s = from.seek(offset); !s) return s;
    LimitedSource limited(from, size);
    std::vector<uint8_t> chunk(std::min<uint64_t>(kCopyChunk, std::max<uint64_t>(size, 1)));
    for (;;) {
        auto got = limited.read(chunk.data(), chunk.size());
        if (!got) return withMember(std::move(got).error(), member);
        if (*got == 0) break;
        if (auto s = out_.write(chunk.data(), *got); !s) return s;
        // Counted chunk by chunk, so after a failure half way written_ still covers the chunks
        // that went out.
        written_ += *got;
    }
    return {};
}

Status ArchiveWriter::keepAfterEnd(SeekableSource& from, uint64_t offset, uint64_t size) {
    if (!finished_) return invalidRequest(Fault::ArchiveNotFinished);
    return copyRange(from, offset, size, {});
}

Status ArchiveWriter::finish() {
    // A second call writes no second end mark.
    if (finished_) return {};
    if (streamed_) return invalidRequest(Fault::StreamInProgress);
    const uint8_t end = 0;
    if (auto s = out_.write(&end, 1); !s) return s;
    ++written_;
    finished_ = true;
    return {};
}

}  // namespace lzh
