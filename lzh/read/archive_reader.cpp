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
#ifndef LZH_ONE_THREAD
#include "lzh/os/write_behind_sink.h"
#endif

namespace lzh {

ArchiveReader::ArchiveReader(std::unique_ptr<SeekableSource> s, uint64_t start,
                             const ReadOptions& o)
    : source_(std::move(s)), start_(start), options_(o) {}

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

void ArchiveReader::readCatalog() {
    catalogued_ = true;
    SeekableSource& in = *source_;
    const uint64_t size = in.size();
    for (uint64_t pos = start_; pos < size;) {  // the file's end is as good as an end mark
        if (auto s = in.seek(pos); !s) {
            end_ = std::move(s).error();
            break;
        }
        auto m = readMemberHeader(in);
        if (!m) {
            Error e = std::move(m).error();
            std::optional<uint64_t> resume;
            if (options_.salvage && e.kind != ErrorKind::Io) resume = nextSoundHeader(in, pos + 1);
            if (!resume) {
                end_ = std::move(e);
                break;
            }
            damage_.push_back({pos, *resume - pos, std::move(e)});
            pos = *resume;
            continue;
        }
        if (!*m) break;  // the end mark
        Member& mem = **m;
        const uint64_t data = mem.dataOffset();
        if (mem.packedSize <= size && data <= size - mem.packedSize) {
            pos = data + mem.packedSize;
            members_.push_back(std::move(mem));
            continue;
        }
        mem.dataCutShort = true;
        const uint64_t header = mem.headerOffset;
        // Where the member starts and how much of it is missing.
        Error cut = withMember(truncated(Fault::ArchiveEndsInData), mem.path);
        cut.headerOffset = header;
        cut.number = static_cast<int64_t>(mem.packedSize - (size - std::min(data, size)));
        members_.push_back(std::move(mem));
        // A size field that no CRC vouched for may be what is wrong: members
        // may still follow inside what it claimed.
        std::optional<uint64_t> resume;
        if (options_.salvage) resume = nextSoundHeader(in, std::min(data, size));
        if (!resume) {
            end_ = std::move(cut);
            break;
        }
        damage_.push_back({header, *resume - header, std::move(cut)});
        pos = *resume;
    }
    decodeNames();
}

void ArchiveReader::decodeNames() {
    encoding_ = options_.names;
    if (encoding_ == NameEncoding::Auto) {
        std::vector<std::string> evidence;
        evidence.reserve(members_.size());
        for (const Member& m : members_) evidence.push_back(nameEvidence(m));
        // Plain ASCII reads alike in every encoding: nothing to decode again.
        if (std::all_of(evidence.begin(), evidence.end(),
                        [](const std::string& e) { return isAscii(e); }))
            return;
        std::vector<NameSample> samples;
        samples.reserve(members_.size());
        for (size_t i = 0; i < members_.size(); ++i)
            samples.push_back({evidence[i], members_[i].osId});
        encoding_ = guessNameEncoding(samples);
        // Auto: each name stays as readMemberHeader judged it alone.
        if (encoding_ == NameEncoding::Auto) return;
    }
    for (Member& m : members_) decodeMemberName(m, encoding_);
}

Expected<std::optional<Member>> ArchiveReader::next() {
    if (!catalogued_) readCatalog();
    if (nextIndex_ < members_.size()) return std::optional<Member>(members_[nextIndex_++]);
    if (end_) return *end_;
    return std::optional<Member>{};
}

const std::vector<Member>& ArchiveReader::members() {
    if (!catalogued_) readCatalog();
    return members_;
}

const std::optional<Error>& ArchiveReader::stop() {
    if (!catalogued_) readCatalog();
    return end_;
}

const std::vector<Damage>& ArchiveReader::damage() {
    if (!catalogued_) readCatalog();
    return damage_;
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
