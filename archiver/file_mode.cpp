// file_mode.cpp - an executable's permission bits.
#include "archiver/file_mode.h"

namespace archiver {

mode_t executableMode(mode_t from, mode_t umask) {
    const mode_t perm = from & 0777;
    return (perm | (perm & 0444) >> 2) & ~umask & 0777;
}

}  // namespace archiver
