// member_row.h - one member as the library lists it with --list-fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lha_tool {

struct MemberRow {
    char kind = 'f';  // f file, d folder, l link
    std::string method;
    uint64_t size = 0, packed = 0;
    std::optional<uint16_t> crc;
    unsigned level = 2;
    unsigned osId = 0;
    std::optional<int64_t> mtime;
    std::optional<uint32_t> mode, uid, gid;
    unsigned dosAttributes = 0x20;
    std::string name;  // the stored path, "/" between its parts
    std::string link;  // a link's target
    // e --list-fields: x extracted, k kept (it was there), r refused, u
    // unsupported, f failed, '-' not reached; '\0' for l.
    char outcome = '\0';
};

// The rows of a --list-fields report; a line that is not one is left out.
std::vector<MemberRow> parseMemberRows(std::string_view report);

}  // namespace lha_tool
