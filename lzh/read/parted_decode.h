// parted_decode.h - one member in parts decoded on every core.
//
// The member's index (format/part_index.h) says where its segments start;
// each segment is read and decoded on a worker without the window before it
// (decode/lh_segment_decoder.h); in order, each one's last window follows from
// the one before, what came from that window is filled in, and the bytes go to
// the sink, all on the workers, while this thread tells the progress. A
// segment that fails (a damaged index, damaged data) ends the parallel part:
// the segments before it are right, and the rest is decoded from that
// segment's start on this thread, exactly as a decoder from the member's start
// would have gone on, so the bytes and every error are the same as without
// the index. Read half, but not in the stub: it needs threads.
#pragma once

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/format/member.h"

namespace lzh {

// Whether decodePartedMember() may apply to `m`: a file member of -lh5-,
// -lh6- or -lh7- over 1 MiB whose header (level 1 or 2) may hold an index, on
// a machine with more than one core for it.
bool decodesInParts(const Member& m);

// Decodes the data of `m` from `data` (the archive, positioned at the data's
// first byte) into `out`, checking its size and CRC: what decodeMemberData()
// does, on every usable core. `out` is written in order by one worker at a
// time (as a write-behind thread writes it); `progress` is told here. With an
// index that does not read, parse or fit the member, decodeMemberData() itself.
Status decodePartedMember(const Member& m, SeekableSource& data, ByteSink& out,
                          const ProgressFn& progress = {});

}  // namespace lzh
