// archive_content.h - whether a file is an LZH archive by what it holds,
// whatever its name says: a file manager hands the program "x.lzh", "x.lha"
// or a download with no extension as readily as "x.LZH".
#pragma once

#include <string>

namespace app {

// True for a plain file that starts with a member header that checks out (its
// checksum or CRC, a known method), for a self-extracting .run of this system
// (its trailer), and for another program with an archive inside (a file that
// starts as an ELF or DOS executable, in which a header chain is found where
// self-extractors keep it). False for everything else, also for a file that
// cannot be read: a tarball that holds an archive further in is no archive.
bool holdsLzhArchive(const std::string& path);

}  // namespace app
