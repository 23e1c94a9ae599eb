// incompressible_probe.h - whether a large file is worth compressing at all.
//
// A sample every kProbeStride bytes, the last one ending at the end
// of the file, each compressed on its own. Samples are two of the largest
// windows long, so the second half of each sees every repeat the encoder could
// use. Where a sample shrinks by at least 1/kProbeMargin the file is compressed
// in full (the size cap still stores it if that turns out larger); where none
// does, it is stored at once. A compressible stretch that falls between two
// samples (under 0.9 MiB) can be missed: storing then costs what it would have
// saved. The decision depends only on the file's bytes, never on threads.
#pragma once

#include "lzh/common/byte_io.h"
#include "lzh/common/error.h"
#include "lzh/common/progress.h"
#include "lzh/encode/encoder.h"
#include "lzh/os/file_source.h"

namespace lzh {

// True when no sample of `src` shrinks enough: store it without compressing.
// Asks `progress` (with no new bytes) before each sample so that a long probe
// of a huge file can still be stopped.
Expected<bool> looksIncompressible(FileSource& src, const EncodeOptions& encode,
                                   const ProgressFn& progress);

}  // namespace lzh
