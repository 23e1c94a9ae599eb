// member.h - one archive entry as the engine sees it, whatever header level held it.
//
// `path` is the entry's name decoded to UTF-8 with "/" between components,
// made relative (leading separators, a drive and leading ".." removed, "."
// components dropped) and, from MS-DOS-like systems, an all-capital name
// lowered. It may still climb with ".." after a named component: it is NOT
// safe to use as a file-system path. Only safe_path.h turns it into one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lzh {

enum class EntryType { File, Directory, Symlink };

// The name as the header stored it, kept so that the names of a whole archive
// can be decoded once their encoding is known (member_name.h).
struct StoredNameBytes {
    std::string name;  // 8-bit, cut at a NUL; at level 0 the whole path
    std::string dir;   // 8-bit, components joined by '/' (ext 0x02)
    std::optional<std::vector<uint8_t>> utf16Name;  // ext 0x44
    std::optional<std::vector<uint8_t>> utf16Dir;   // ext 0x45
};

struct Member {
    std::string method;  // the 5-character method id, e.g. "-lh5-"
    EntryType type = EntryType::File;
    std::string path;             // "/"-separated, no trailing "/" (directories too); UTF-8
                                  // unless the stored name was bytes of no known encoding
    std::string rawPath;          // the stored 8-bit name (directory + name) for reports
    std::string linkTarget;       // UTF-8, for EntryType::Symlink
    bool unicodeName = false;     // the name came from the UTF-16 headers 0x44/0x45
    bool madeRelative = false;    // the stored name began with a separator or a drive
    bool parentsDropped = false;  // ... or climbed with ".." before any named component
    StoredNameBytes stored;

    uint64_t packedSize = 0;    // bytes of member data after the header
    uint64_t originalSize = 0;  // bytes once decoded
    uint16_t crc = 0;           // CRC-16 of the decoded data
    bool hasCrc = true;         // very old level-0 headers carry none

    uint8_t level = 2;
    uint8_t osId = 0;
    uint8_t dosAttributes = 0x20;

    std::optional<int64_t> mtime;      // seconds since the Unix epoch, UTC
    std::optional<uint32_t> unixMode;  // st_mode including the type bits
    std::optional<uint32_t> uid;
    std::optional<uint32_t> gid;

    uint64_t headerOffset = 0;  // where the header starts in the archive file
    uint64_t headerSize = 0;    // bytes of header including extended headers
    bool headerChecked = true;  // a checksum or header CRC vouched for it (not every level 2)
    bool dataCutShort = false;  // the archive ends inside this member's data
    uint64_t dataOffset() const { return headerOffset + headerSize; }
};

}  // namespace lzh
