// file_mode.h - the permission bits a new file gets, read without touching umask.
#pragma once

#include <sys/types.h>

namespace archiver {

// The process umask, read from /proc/self/status (calling umask() to read it
// would change it for every thread for a moment); 022 when it cannot be read.
mode_t currentUmask();

}  // namespace archiver
