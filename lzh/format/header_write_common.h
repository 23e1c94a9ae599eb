// header_write_common.h - pieces shared by the level 0, 1 and 2 header writers.
//
// Internal to lzh/: the stored form of a name (CP932 plus UTF-16LE), the
// extended-header list, DOS time, and a little-endian byte builder.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "lzh/common/error.h"
#include "lzh/format/member.h"
#include "lzh/format/name_forms.h"
#include "lzh/format/part_index.h"

namespace lzh::detail {

// OS ID of every header we write: 'U' (Unix). Tried with 'M', 0 and 'U' on the
// same archive: lhasa lowercases an all-caps name under 'M' and 0 ("README.TXT"
// comes back as "readme.txt") and keeps it under 'U', where it also applies the
// 0x50 mode; 7z, bsdtar and jlha extract the same names and bytes under all
// three (tests/lzh/test_interop_write_tools.cpp covers 'U').
inline constexpr uint8_t kWriterOsId = 'U';

// ext 0x42 and the base fields' limit.
inline constexpr uint64_t kFourGiB = uint64_t{1} << 32;

struct StoredName {
    std::vector<std::string> dirs;   // CP932 directory components, outermost first
    std::string name;                // CP932 base name; "name|target" for links; empty for dirs
    bool utf16 = false;              // write ext 0x44/0x45
    bool generic = false;            // HeaderOptions::generic: no Unix area, 0x54 or OS ID
    std::vector<uint8_t> utf16Name;  // UTF-16LE of the base name (symlinks: with "|target")
    std::vector<uint8_t> utf16Dir;   // UTF-16LE components, each followed by 0xFFFF
    // The directory as ext 0x02 holds it: components, each followed by 0xFF.
    std::string dirField() const;
};

// Splits and encodes m.path (and the link target). InvalidArgument for an empty
// or absolute path, or one with empty, "." or ".." components.
Expected<StoredName> storedName(const Member& m, bool utf16Always,
                                NameForm names = NameForm::Cp932);

struct ExtHeader {
    uint8_t type;
    std::vector<uint8_t> data;
};

// The extended headers every level 1/2 header carries after the name headers:
// 0x44/0x45 (UTF-16 names), 0x50 (mode), 0x51 (ids) when known, and 0x70 for
// a member in parts (part_index.h).
void appendMemberExts(const Member& m, const StoredName& n, const PartIndex* parts,
                      std::vector<ExtHeader>& exts);

// st_mode with type bits that agree with the entry type, when one is known.
std::optional<uint16_t> storedUnixMode(const Member& m);

// MS-DOS date (high 16 bits) and time (low), local time, 2-second steps rounded
// down; clamped to 1980-01-01 .. 2107-12-31.
uint32_t dosDateTime(int64_t unixSeconds);

class ByteBuilder {
  public:
    void u8(uint32_t v) { b_.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        u8(v & 0xFF);
        u8(v >> 8 & 0xFF);
    }
    void u32(uint64_t v) {
        u16(static_cast<uint32_t>(v & 0xFFFF));
        u16(static_cast<uint32_t>(v >> 16 & 0xFFFF));
    }
    void u64(uint64_t v) {
        u32(v & 0xFFFFFFFFu);
        u32(v >> 32);
    }
    void bytes(const void* p, size_t n) {
        // resize + memcpy: GCC 12 warns falsely (-Warray-bounds) on insert here.
        const size_t at = b_.size();
        b_.resize(at + n);
        if (n) std::memcpy(b_.data() + at, p, n);
    }
    void bytes(const std::string& s) { bytes(s.data(), s.size()); }
    void bytes(const std::vector<uint8_t>& v) { bytes(v.data(), v.size()); }
    void patch16(size_t at, uint32_t v) {
        b_[at] = static_cast<uint8_t>(v & 0xFF);
        b_[at + 1] = static_cast<uint8_t>(v >> 8 & 0xFF);
    }
    size_t size() const { return b_.size(); }
    std::vector<uint8_t>& vec() { return b_; }

  private:
    std::vector<uint8_t> b_;
};

// Writes the chain of extended headers: a 2-byte size announcing the first, then
// each header (type, data, size of the next), the last followed by 0. Returns
// the offset of the 0x00 header's CRC field, or SIZE_MAX when there is none.
// InvalidArgument when a header does not fit in 65535 bytes.
Expected<size_t> writeExtChain(ByteBuilder& out, const std::vector<ExtHeader>& exts);

Expected<std::vector<uint8_t>> writeLevel0Header(const Member& m, const StoredName& n);
Expected<std::vector<uint8_t>> writeLevel1Header(const Member& m, const StoredName& n,
                                                 const PartIndex* parts);
Expected<std::vector<uint8_t>> writeLevel2Header(const Member& m, const StoredName& n,
                                                 const PartIndex* parts);

}  // namespace lzh::detail
