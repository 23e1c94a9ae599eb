// archive_reader.cpp - the walk over every header, its names decoded
// together, and member data decoded with its size and CRC checked.
#include "lzh/read/archive_reader.h"

#include <algorithm>

#include "lzh/common/buffered_source.h"
#include "lzh/decode/decoder.h"
#include "lzh/format/header_reader.h"
#include "lzh/format/member_name.h"
#include "lzh/format/method_table.h"
#include "lzh/format/name_guess.h"
#include "lzh/read/archive_resync.h"
#include "lzh/read/archive_start.h"
// Not in the Windows stub, which has its own extraction on one thread.
#ifndef LZH_ONE_THREAD
#include "lzh/os/write_behind_sink.h"
#include "lzh/read/parted_decode.h"
#endif

namespace lzh {

ArchiveReader::ArchiveReader(std::unique_ptr<SeekableSource> s, uint64_t start,
                             const ReadOptions& o)
    : source_(std::move(s)), start_(start), options_(o), nextHeader_(start) {}

Expected<ArchiveReader> ArchiveReader::fromSource(std::unique_ptr<SeekableSource> raw,
                                                  const ReadOptions& options) {
    std::unique_ptr<SeekableSource> source = std::make_unique<BufferedSource>(std::move(raw));
    if (source->size() == 0) return notAnArchive(Fault::EmptyFile);
    uint8_t head[7] = {};
    if (auto s = source->seek(0); !s) return std::move(s).error();
    auto got = readFully(*source, head, sizeof head);
    if (!got) return std::move(got).error();
    bool headerAtStart = *got == sizeof head && head[2] == '-' && head[6] == '-';
    if (headerAtStart || (*got >= 1 && head[0] == 0 && source->size() == 1)) {
        // A plain archive: a header that fails its checks is that archive's
        // error, unless a salvaging walk finds a sound one after it.
        if (auto s = source->seek(0); !s) return std::move(s).error();
        auto first = readMemberHeader(*source);
        if (!first && (!options.salvage || first.error().kind == ErrorKind::Io ||
                       !nextSoundHeader(*source, 1)))
            return std::move(first).error();
        return ArchiveReader(std::move(source), 0, options);
    }
    auto start = findArchiveStart(*source);
    if (!start) return notAnArchive(Fault::NoLzhHeader);
    return ArchiveReader(std::move(source), *start, options);
}

ArchiveReader::Step ArchiveReader::step(uint64_t& pos) {
    SeekableSource& in = *source_;
    const uint64_t size = in.size();
    Step step;
    if (pos >= size) {  // the file's end is as good as an end mark
        step.end = true;
        return step;
    }
    if (auto s = in.seek(pos); !s) {
        step.end = true;
        step.stop = std::move(s).error();
        return step;
    }
    auto m = readMemberHeader(in);
    if (!m) {
        Error e = std::move(m).error();
        std::optional<uint64_t> resume;
        if (options_.salvage && e.kind != ErrorKind::Io) resume = nextSoundHeader(in, pos + 1);
        if (!resume) {
            step.end = true;
            step.stop = std::move(e);
            return step;
        }
        step.damage = Damage{pos, *resume - pos, std::move(e)};
        pos = *resume;
        return step;
    }
    if (!*m) {  // the end mark, one zero byte
        ++pos;
        step.end = true;
        return step;
    }
    Member& mem = **m;
    const uint64_t data = mem.dataOffset();
    if (mem.packedSize <= size && data <= size - mem.packedSize) {
        pos = data + mem.packedSize;
        step.member = std::move(mem);
        return step;
    }
    mem.dataCutShort = true;
    const uint64_t header = mem.headerOffset;
    // Where the member starts and how much of it is missing.
    Error cut = withMember(truncated(Fault::ArchiveEndsInData), mem.path);
    cut.headerOffset = header;
    cut.number = static_cast<int64_t>(mem.packedSize - (size - std::min(data, size)));
    step.member = std::move(mem);
    // A size field that no CRC vouched for may be what is wrong: members
    // may still follow inside what it claimed.
    std::optional<uint64_t> resume;
    if (options_.salvage) resume = nextSoundHeader(in, std::min(data, size));
    if (!resume) {
        step.end = true;
        step.stop = std::move(cut);
        return step;
    }
    step.damage = Damage{header, *resume - header, std::move(cut)};
    pos = *resume;
    return step;
}

void ArchiveReader::readCatalog() {
    catalogued_ = true;
    NameGuess guess;
    for (uint64_t pos = start_;;) {
        Step s = step(pos);
        if (s.member && options_.names == NameEncoding::Auto)
            guess.add({nameEvidence(*s.member), s.member->osId});
        if (s.damage) damage_.push_back(std::move(*s.damage));
        if (s.end) {
            end_ = std::move(s.stop);
            archiveEnd_ = std::min(pos, source_->size());
            break;
        }
    }
    encoding_ = options_.names;
    if (encoding_ == NameEncoding::Auto) {
        // Plain ASCII reads alike in every encoding: nothing to decode again;
        // Auto: each name stays as readMemberHeader judged it alone.
        if (!guess.sawNonAscii()) return;
        encoding_ = guess.result();
        if (encoding_ == NameEncoding::Auto) return;
    }
    renameMembers_ = true;
}

void ArchiveReader::nameMember(Member& m) const {
    if (renameMembers_) decodeMemberName(m, encoding_);
}

Expected<std::optional<Member>> ArchiveReader::next() {
    if (!catalogued_) readCatalog();
    while (!walked_) {
        Step s = step(nextHeader_);
        walked_ = s.end;
        if (s.member) {
            nameMember(*s.member);
            return std::optional<Member>(std::move(s.member));
        }
    }
    if (end_) return *end_;
    return std::optional<Member>{};
}

const std::vector<Member>& ArchiveReader::members() {
    if (!catalogued_) readCatalog();
    if (!members_) {
        std::vector<Member> all;
        for (uint64_t pos = start_;;) {
            Step s = step(pos);
            if (s.member) {
                nameMember(*s.member);
                all.push_back(std::move(*s.member));
            }
            if (s.end) break;
        }
        members_ = std::move(all);
    }
    return *members_;
}

const std::optional<Error>& ArchiveReader::stop() {
    if (!catalogued_) readCatalog();
    return end_;
}

const std::vector<Damage>& ArchiveReader::damage() {
    if (!catalogued_) readCatalog();
    return damage_;
}

uint64_t ArchiveReader::archiveEnd() {
    if (!catalogued_) readCatalog();
    return archiveEnd_;
}

NameEncoding ArchiveReader::nameEncoding() {
    if (!catalogued_) readCatalog();
    return encoding_;
}

Status ArchiveReader::decode(const Member& m, ByteSink& out, const ProgressFn& progress) {
    auto method = methodFromId(m.method);
    if (!method) return unsupportedMethod(m.method, m.path);
    if (m.type != EntryType::File) return {};
    if (auto s = source_->seek(m.dataOffset()); !s) return withMember(std::move(s).error(), m.path);
#ifndef LZH_ONE_THREAD
    if (decodesInParts(m)) {
        Status s = decodePartedMember(m, *source_, out, progress);
        return s ? s : withMember(std::move(s).error(), m.path);
    }
#endif
    return decodeMemberData(m, *source_, out, progress);
}

Status decodeMemberData(const Member& m, ByteSource& data, ByteSink& out,
                        const ProgressFn& progress) {
    auto method = methodFromId(m.method);
    if (!method) return unsupportedMethod(m.method, m.path);
    CrcSink crc(out);
    Status s;
#ifndef LZH_ONE_THREAD
    // The CRC and the writes of a large member run beside its decoding. A
    // test only computes the CRC, which costs less than the hand-over.
    if (m.originalSize >= WriteBehindSink::kWorthFrom && !out.discards()) {
        WriteBehindSink behind(crc);
        s = decodeMember(*method, data, m.packedSize, m.originalSize, behind, progress);
        if (s) s = behind.finish();
    } else
#endif
        s = decodeMember(*method, data, m.packedSize, m.originalSize, crc, progress);
    if (!s) return withMember(std::move(s).error(), m.path);
    if (crc.count != m.originalSize) return sizeMismatch(m.path);
    if (m.hasCrc && crc.crc.value() != m.crc) return crcMismatch(m.path);
    return {};
}

}  // namespace lzh
