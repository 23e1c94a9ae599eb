// archive_reader.cpp - steps from header to header and decodes member data
// with its size and CRC checked.
#include "lzh/read/archive_reader.h"

#include "lzh/common/buffered_source.h"
#include "lzh/decode/decoder.h"
#include "lzh/format/header_reader.h"
#include "lzh/format/method_table.h"
#include "lzh/read/archive_start.h"
#ifndef LZH_ONE_THREAD
#include "lzh/os/write_behind_sink.h"
#endif

namespace lzh {

ArchiveReader::ArchiveReader(std::unique_ptr<SeekableSource> s, uint64_t start)
    : source_(std::move(s)), start_(start), nextHeader_(start) {}

Expected<ArchiveReader> ArchiveReader::open(const std::filesystem::path& path) {
    auto f = FileSource::open(path);
    if (!f) return std::move(f).error();
    return fromSource(std::make_unique<FileSource>(std::move(*f)));
}

Expected<ArchiveReader> ArchiveReader::fromSource(std::unique_ptr<SeekableSource> raw) {
    std::unique_ptr<SeekableSource> source = std::make_unique<BufferedSource>(std::move(raw));
    if (source->size() == 0) return notAnArchive(Fault::EmptyFile);
    uint8_t head[7] = {};
    if (auto s = source->seek(0); !s) return std::move(s).error();
    auto got = readFully(*source, head, sizeof head);
    if (!got) return std::move(got).error();
    bool headerAtStart = *got == sizeof head && head[2] == '-' && head[6] == '-';
    if (headerAtStart || (*got >= 1 && head[0] == 0 && source->size() == 1)) {
        // A plain archive: a header that fails its checks is that archive's error.
        if (auto s = source->seek(0); !s) return std::move(s).error();
        auto first = readMemberHeader(*source);
        if (!first) return std::move(first).error();
        return ArchiveReader(std::move(source), 0);
    }
    auto start = findArchiveStart(*source);
    if (!start) return notAnArchive(Fault::NoLzhHeader);
    return ArchiveReader(std::move(source), *start);
}

Expected<std::optional<Member>> ArchiveReader::next() {
    if (nextHeader_ > source_->size()) return truncated(Fault::ArchiveEndsInData);
    if (auto s = source_->seek(nextHeader_); !s) return std::move(s).error();
    auto m = readMemberHeader(*source_);
    if (!m) return std::move(m).error();
    if (*m) {
        const Member& mem = **m;
        uint64_t data = mem.dataOffset();
        nextHeader_ = mem.packedSize > UINT64_MAX - data ? UINT64_MAX : data + mem.packedSize;
    }
    return m;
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
    if (m.originalSize >= WriteBehindSink::kWorthFrom) {
        // The CRC and the writes of a large member run beside its decoding.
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
