// parted_decode.cpp - segments on the workers, in order on this thread.
#include "lzh/read/parted_decode.h"

#include <sched.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "lzh/common/crc16.h"
#include "lzh/decode/lh_segment_decoder.h"
#include "lzh/format/method_table.h"
#include "lzh/format/part_index.h"
#include "lzh/os/worker_pool.h"
#include "lzh/os/write_behind_sink.h"
#include "lzh/read/archive_reader.h"

namespace lzh {
namespace {

// Segments being decoded at once: one per core and a few more, so that no
// core waits while this thread takes the oldest; fewer when segments are large
// (a file of many GiB has segments of several MiB), so that their values (two
// or four bytes an output byte, held until written) take at most about
// kInFlightBytes. More of them in flight
// only cost page faults (big.bin's 99 segments: 0.52 CPU seconds with 30 in
// flight and 15 being resolved, 0.47 with 19 and 4).
constexpr uint64_t kInFlightBytes = uint64_t{128} << 20;
// A member this small is one segment or so: its header is not read again for
// an index.
constexpr uint64_t kOnOneCore = uint64_t{1} << 20;
constexpr size_t kExtraSegments = 4;
// Segments resolved on the workers but not yet written, at most.
constexpr size_t kResolvingAhead = 4;

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

const LhParams* partedParams(const Member& m) {
    auto method = methodFromId(m.method);
    if (!method || (*method != Method::Lh5 && *method != Method::Lh6 && *method != Method::Lh7))
        return nullptr;
    return lhParams(*method);
}

struct Segment {
    uint64_t startBit;  // in the member's data
    uint64_t endBit;
    uint64_t size;  // output bytes
    bool last;
    uint64_t firstByte() const { return startBit / 8; }
};

struct DecodeTask final : PoolTask {
    const LhParams* params = nullptr;
    Segment seg{};
    std::vector<uint8_t> data;  // the bytes holding its bits
    SegmentRoom room;
    std::optional<Expected<DecodedSegment>> result;

    void run() override {
        const uint64_t base = seg.firstByte() * 8;
        result.emplace(decodeLhSegment(*params, data, static_cast<unsigned>(seg.startBit - base),
                                       seg.endBit - base, seg.last, seg.size, std::move(room)));
    }
};

struct ResolveTask final : PoolTask {
    DecodedSegment seg;
    std::vector<uint8_t> before;  // the window before it
    uint64_t done = 0;            // member data up to the segment's end, for progress
    uint16_t crc = 0;

    void run() override { crc = seg.resolve(before); }
};

std::vector<Segment> segmentsOf(const Member& m, const PartIndex& index) {
    std::vector<Segment> segs;
    segs.reserve(index.starts.size() + 1);
    const uint64_t endBit = m.packedSize * 8;
    for (size_t i = 0; i <= index.starts.size(); ++i) {
        Segment s;
        s.startBit = i == 0 ? 0 : index.starts[i - 1];
        s.last = i == index.starts.size();
        s.endBit = s.last ? endBit : index.starts[i];
        s.size = s.last ? m.originalSize - index.segmentBytes * i : index.segmentBytes;
        segs.push_back(s);
    }
    return segs;
}

}  // namespace

bool decodesInParts(const Member& m) {
    return m.type == EntryType::File && (m.level == 1 || m.level == 2) &&
           m.originalSize > kOnOneCore && !m.dataCutShort && partedParams(m) != nullptr &&
           usableCores() > 1;
}

Status decodePartedMember(const Member& m, SeekableSource& data, ByteSink& out,
                          const ProgressFn& progress) {
    const LhParams* params = partedParams(m);
    if (!params) return invalidRequest(Fault::None, m.path);
    const uint64_t base = data.tell();
    // An index that does not read, parse and fit is none: the stream is read
    // from the start, as every other reader reads it.
    const std::optional<PartIndex> index = readPartIndex(m, data);
    if (auto s = data.seek(base); !s) return s;
    if (!index) return decodeMemberData(m, data, out, progress);
    const std::vector<Segment> segs = segmentsOf(m, *index);

    const size_t threads = std::min<size_t>(usableCores(), segs.size());
    const uint64_t segmentMemory = index->segmentBytes * DecodedSegment::bytesPerValue(*params);
    const size_t inFlight = std::clamp<size_t>(
        static_cast<size_t>(kInFlightBytes / std::max<uint64_t>(segmentMemory, 1)), 2,
        std::max<size_t>(2, threads + kExtraSegments));
    // Declared before the pool: it waits for the tasks it runs when it goes.
    // A slot takes a new task per segment (a task runs once).
    std::vector<std::unique_ptr<DecodeTask>> decoding(std::min(inFlight, segs.size()));
    std::deque<std::unique_ptr<ResolveTask>> resolving;
    WorkerPool pool(threads);

    // Storage that segments written and decoded gave back, for the next ones.
    std::vector<SegmentRoom> rooms;
    std::vector<std::vector<uint8_t>> spare;

    // The data of segment i, read here in order, then decoded on a worker.
    auto decode = [&](size_t i) -> Status {
        auto& slot = decoding[i % decoding.size()];
        slot = std::make_unique<DecodeTask>();
        DecodeTask& t = *slot;
        t.params = params;
        t.seg = segs[i];
        if (!rooms.empty()) {
            t.room = std::move(rooms.back());
            rooms.pop_back();
        }
        if (!spare.empty()) {
            t.data = std::move(spare.back());
            spare.pop_back();
        }
        const uint64_t from = t.seg.firstByte();
        const uint64_t to = t.seg.last ? m.packedSize : (t.seg.endBit + 7) / 8;
        t.data.resize(static_cast<size_t>(to - from));
        if (auto s = data.seek(base + from); !s) return s;
        auto got = readFully(data, t.data.data(), t.data.size());
        if (!got) return got.status();
        t.data.resize(*got);  // short: the segment fails and the member is read on here
        pool.submit(t);
        return {};
    };

    std::optional<WriteBehindSink> behind;
    if (m.originalSize >= WriteBehindSink::kWorthFrom) behind.emplace(out);
    ByteSink& sink = behind ? static_cast<ByteSink&>(*behind) : out;

    uint16_t crc = 0;
    uint64_t written = 0;
    uint64_t reported = 0;  // of the member's data
    // The oldest segment being resolved, written once it is.
    auto writeOldest = [&]() -> Status {
        ResolveTask& r = *resolving.front();
        pool.wait(r);
        crc = crc16Combine(crc, r.crc, r.seg.size());
        if (Status s = sink.write(r.seg.bytes().data(), r.seg.bytes().size()); !s) return s;
        written += r.seg.size();
        const uint64_t done = r.done;
        rooms.push_back(r.seg.release());
        resolving.pop_front();
        if (!reportProgress(progress, done - reported)) return cancelled(m.path);
        reported = done;
        return {};
    };

    size_t next = 0;
    for (; next < decoding.size(); ++next)
        if (Status s = decode(next); !s) return s;
    std::vector<uint8_t> tail;  // the output's last window so far
    size_t good = 0;            // segments decoded, their tails known
    for (; good < segs.size(); ++good) {
        DecodeTask& t = *decoding[good % decoding.size()];
        pool.wait(t);
        if (!t.result || !t.result->hasValue()) break;
        auto r = std::make_unique<ResolveTask>();
        r->seg = std::move(t.result->value());
        spare.push_back(std::move(t.data));
        r->done = segs[good].last ? m.packedSize : segs[good].endBit / 8;
        std::vector<uint8_t> after = r->seg.tailAfter(tail);
        r->before = std::move(tail);
        tail = std::move(after);
        pool.submit(*r);
        resolving.push_back(std::move(r));
        if (next < segs.size())
            if (Status s = decode(next++); !s) return s;
        while (resolving.size() > kResolvingAhead)
            if (Status s = writeOldest(); !s) return s;
    }
    while (!resolving.empty())
        if (Status s = writeOldest(); !s) return s;

    if (good < segs.size()) {
        // From the first segment that failed on, as one decoder goes on.
        const Segment& from = segs[good];
        if (auto s = data.seek(base + from.firstByte()); !s) return s;
        LimitedSource rest(data, m.packedSize - from.firstByte());
        CrcSink restCrc(sink);
        // Reports add up to the member's size, as decodeMember()'s do.
        const uint64_t left = m.packedSize - reported;
        uint64_t told = 0;
        ProgressFn counted = [&](uint64_t delta) {
            delta = std::min(delta, left - told);
            told += delta;
            return reportProgress(progress, delta);
        };
        Status s = decodeLhFrom(*params, rest, static_cast<unsigned>(from.startBit % 8), tail,
                                m.originalSize - written, restCrc, counted);
        if (!s) return s;
        if (told < left && !reportProgress(progress, left - told)) return cancelled(m.path);
        crc = crc16Combine(crc, restCrc.crc.value(), restCrc.count);
        written += restCrc.count;
    }
    if (behind)
        if (Status s = behind->finish(); !s) return s;
    if (written != m.originalSize) return sizeMismatch(m.path);
    if (m.hasCrc && crc != m.crc) return crcMismatch(m.path);
    return {};
}

}  // namespace lzh
