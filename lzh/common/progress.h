// progress.h - how long work reports its advance and hears a request to stop.
//
// Codecs call it about every 64 KiB of input with the bytes done since the last
// call; a false return asks them to stop, and they end with ErrorKind::Cancelled.
// An empty function costs one branch per call.
#pragma once

#include <cstdint>
#include <functional>

namespace lzh {

using ProgressFn = std::function<bool(uint64_t deltaBytes)>;

inline bool reportProgress(const ProgressFn& fn, uint64_t delta) { return !fn || fn(delta); }

}  // namespace lzh
