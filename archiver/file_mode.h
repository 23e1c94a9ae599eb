// file_mode.h - the permission bits an executable made from a file gets.
#pragma once

#include <sys/types.h>

namespace archiver {

// The mode of an executable made from a file of mode `from`: its permission
// bits, execute added wherever read is allowed, less `umask`. A private
// archive gives a private executable; set-id and sticky bits are never copied.
mode_t executableMode(mode_t from, mode_t umask);

}  // namespace archiver
