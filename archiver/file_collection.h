// file_collection.h - what `a` will store: the named files and folders, and
// with -r1/-r2 everything below the folders, each with its stored name.
//
// Rules: the first path is the base folder when it ends in "/", or when it is
// a folder followed by more paths and no -r is given; names after it are
// relative to it. Without -x1 each named path is stored under its bare name;
// with -x1 under its path (relative to the base folder). What recursion finds
// keeps its path below the named folder. The archive being written, its
// temporary file and the executable made from it are never taken, nor
// another run's temporary file while that run writes it.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archiver/options.h"
#include "lzh/write/archive_writer.h"

namespace archiver {

// One file, folder or link to store, with what collecting saw of it.
struct CollectedEntry {
    lzh::SourceEntry entry;
    uint64_t size = 0;  // bytes to read
    timespec mtime{};   // as collected: a file changed while read shows
};

struct Collection {
    std::vector<CollectedEntry> entries;  // in archive order: a folder before what it holds
    uint64_t totalBytes = 0;
    std::vector<std::string> skipped;  // special files left out (FIFOs, sockets, devices)
    std::vector<std::string> cut;      // names cut to fit a level-0 header (--cut-names), as cut
    // Temporary files of this program's that another run is writing
    // (lzh/os/temp_name.h, locked): left out, as they are half-written.
    std::vector<std::string> liveTemps;
};

// Identity of a file, to recognise the archive itself however it is named.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

struct Exclusions {
    std::vector<FileId> files;  // the existing archive, its executable, the new one being written
};

// The stored name of a path with --as-given: "." and empty components dropped,
// and everything up to the last ".." (a leading "/" too), so "../d/../a" is "a"
// and ".." is "" (what the folder holds, under no name).
std::string asGivenName(std::string_view path);

// Throws CommandFailure: a missing path (NOT_FOUND), a folder without -r,
// "..", two entries with one stored name (COMMAND), an unreadable folder (IO).
Collection collectFiles(const Options& options, const Exclusions& exclusions);

// The names to store: those of a file system whose names are not UTF-8
// (--system-names=) made UTF-8, links' targets too, and with --cut-names at
// header level 0 a name too long for it cut, at a character, to fit. The
// sources keep the names to open.
void prepareStoredNames(Collection& c, const Options& o);

}  // namespace archiver
