// file_system.h - directory lookup, folder creation and deletion of one file.
//
// The lookup is how the operations test for files and learn an entry's stored
// name. Its three masks decide which kinds of entry count; a name beginning with
// "." is hidden. A path ending in "/" names the folder's contents: the result is
// then the first admitted entry inside it, in byte order of names ("." and ".."
// never count). A path that is not absolute names nothing.
#pragma once

#include <string>

namespace platform {

enum class LookupMask {
    PlainFiles,           // regular files (a link counts as its target), not hidden
    FilesAndDirectories,  // also directories, not hidden
    AllEntries,           // also hidden entries and everything that is neither
                          // (FIFOs, sockets, devices, dangling links)
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // The bare name of the entry that path names, or the empty text when no
    // admitted entry exists there ("no such entry", "not a directory" and a path
    // too long to name anything included). Throws Failure when the lookup fails
    // outright (EACCES, EIO, ELOOP, ...).
    virtual std::string lookup(const std::string& path, LookupMask mask) = 0;

    // Makes one folder inside an existing folder. Throws Failure when it cannot.
    virtual void createFolder(const std::string& path) = 0;

    // Deletes the one file at path, taken literally (no character is a pattern).
    // Throws Failure when it cannot.
    virtual void deleteFile(const std::string& path) = 0;
};

}  // namespace platform
