// process_umask.h - the process's umask, read without changing it.
#pragma once

#include <cstdint>

namespace lzh {

// From /proc/self/status: umask(2) can only read it by setting it, which
// changes it for every thread for a moment. 022 when it cannot be read.
uint32_t currentUmask();

}  // namespace lzh
