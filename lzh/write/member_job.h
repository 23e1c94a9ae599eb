// member_job.h - compressing one entry, a large file in parts that any number
// of threads may compress at once.
//
// A file larger than kPartBytes is cut into parts of exactly that many input
// bytes (the last one takes the rest). Each part is encoded on its own with
// the window of input before it as history, so its matches reach back into
// the previous part as they would in one stream, and it ends on a block
// boundary; joined bit to bit in order, the parts are one standard stream.
// The header records where groups of parts start (format/part_index.h), so
// that our reader can decode them on several cores as well.
// Where the cuts fall depends on the file alone, so the member is the same
// bytes whatever threads compressed which part. A file of one part is
// compressed in one go, exactly as before parts existed, and so is a file
// of a method that cannot be cut (partCount()).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/write/archive_writer.h"

namespace lzh {

// Input bytes per part. Every cut costs a block ended early, the history put
// into a fresh match finder and a parse that starts without its statistics:
// at 1 MiB that is under 0.1 % of the size and about 1 % of the time (64 KiB
// of history per MiB at -lh7-). Smaller parts would cost more; larger ones
// would leave cores idle on files of a few tens of MiB and hold more memory
// per part waiting to be joined. The size is fixed, never derived from the
// thread count: the cuts decide the bytes of the archive.
inline constexpr uint64_t kPartBytes = uint64_t{1} << 20;

// The parts a file of `size` bytes is compressed in with `method`; 0: in one
// go. Only the block methods (-lh5- .. -lh7-) split: -lh1-'s adaptive code
// runs on from the first byte to the last, so a part could not start afresh,
// and such a file is compressed whole by the one thread that begins it.
inline uint64_t partCount(uint64_t size, Method method) {
    if (size <= kPartBytes || lhParams(method) == nullptr) return 0;
    return (size + kPartBytes - 1) / kPartBytes;
}

// One part's share of the member's stream: whole blocks, ending at any bit.
struct EncodedPart {
    std::vector<uint8_t> bytes;  // most significant bit first, the last byte zero-padded
    uint64_t bits = 0;
    uint64_t inputBytes = 0;
    uint16_t crc = 0;  // CRC-16 of this part's input alone
};

class MemberJob {
  public:
    // Checks the name, opens the file and decides how to store it. A
    // directory, a link, an empty, one-part or incompressible file is
    // finished here (parts() == 0); a larger one waits for its parts.
    static Expected<MemberJob> begin(const SourceEntry& entry, const WriterOptions& options,
                                     const ProgressFn& progress = {});

    MemberJob(MemberJob&&) noexcept;
    MemberJob& operator=(MemberJob&&) noexcept;
    ~MemberJob();

    size_t parts() const;

    // Compresses part k (< parts()). Safe to call for different parts from
    // several threads at once; reads the file with positioned reads only.
    Expected<EncodedPart> compressPart(size_t k, const ProgressFn& progress = {}) const;

    // Joins the next part onto the stream: parts in order 0, 1, ..., one
    // thread at a time. Returns false when no further part is wanted: the
    // stream reached the file's size, and finish() will store the file.
    Expected<bool> addPart(EncodedPart part);

    // For a file in parts: the member as it is when compressed, with the
    // sizes the file had at begin() and its index of parts still unfilled,
    // but no data. Its header has the final one's length unless the file
    // crosses 4 GiB while it is read.
    PreparedMember provisional() const;
    // From now on the stream goes to `sink` (the writer's, after the header
    // of provisional()) instead of being held: first what was joined so far,
    // then each part as it is added. Called between addPart() calls, by the
    // thread that joins; finish() then gives an inPlace member, unless the
    // file is stored after all.
    Status streamTo(ByteSink& sink);

    // The member: compressed, or stored as -lh0- when that is not larger.
    // Call once, after begin() finished it or after the last addPart().
    Expected<PreparedMember> finish(const ProgressFn& progress = {});

  private:
    struct State;
    explicit MemberJob(std::unique_ptr<State> s);
    std::unique_ptr<State> s_;
};

}  // namespace lzh
