// file_mode.h - the permission bits a new file gets, read without touching umask.
#pragma once

#include <sys/types.h>

namespace archiver {

// The process umask, read from /proc/self/status (calling umask() to read it
// would change it for every thread for a moment); 022 when it cannot be read.
mode_t currentUmask();

// The mode of an executable made from a file of mode `from`: its permission
// bits, execute added wherever read is allowed, less `umask`. A private
// archive gives a private executable; set-id and sticky bits are never copied.
mode_t executableMode(mode_t from, mode_t umask);

}  // namespace archiver
