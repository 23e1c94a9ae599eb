// temp_file.h - temporary files that say whether their writer is alive.
//
// Each one is flock()ed by the run writing it. The lock dies with its process,
// so a temporary file nobody holds was left by a run that was killed, and the
// next run in that folder removes it (sweepStaleTemps).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string_view>

#include "lzh/common/error.h"
#include "lzh/os/unique_fd.h"

namespace lzh {

// True when some process holds `name` in `dir` locked: a temporary file
// being written. False for a file nobody holds, or that cannot be opened.
bool isHeldByWriter(int dir, const char* name);

// Creates `name` in `dir` (or AT_FDCWD), new and locked, for writing. Exists
// when the name is taken (or was swept away before the lock was held): try another.
Expected<UniqueFd> createLockedTemp(int dir, const char* name, mode_t mode);

// Removes each regular file in `dir` whose name `isTemp` accepts, that this
// user owns and that no process holds locked. Best effort: what cannot be
// removed is left alone.
void sweepStaleTemps(int dir, const std::function<bool(std::string_view)>& isTemp);

}  // namespace lzh
