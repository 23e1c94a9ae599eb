// header_writer.h - serialises one member header at level 0, 1 or 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lzh/common/error.h"
#include "lzh/format/member.h"
#include "lzh/format/name_forms.h"
#include "lzh/format/part_index.h"

namespace lzh {

struct HeaderOptions {
    int level = 2;
    // Write the UTF-16 name headers for every name, ASCII ones too; otherwise
    // only for names beyond ASCII.
    bool utf16Always = false;
    // The generic header of old tools: no Unix facts (mode, owner, exact time,
    // OS ID 0), no UTF-16 names, ASCII letters in capitals.
    bool generic = false;
    // The 8-bit names' encoding (name_forms.h); the UTF-16 headers as ever.
    NameForm names = NameForm::Cp932;
};

// The longest 8-bit path (with "\\" between its parts, and after a folder's)
// a level-0 header holds: H = 22 + N must fit in one byte, and LHa for UNIX's
// Unix area takes 12 of them.
constexpr size_t level0PathLimit(bool generic) { return generic ? 233 : 221; }

// The header bytes for `m` (method, sizes, CRC, UTF-8 path, type, time, mode).
// Names go out in CP932 plus the UTF-16 headers; sizes of 4 GiB and more use
// ext 0x42 (level 2 only: InvalidArgument at levels 0 and 1), as does a name too
// long for the level's fields. `parts`, for a member compressed in parts,
// goes into ext 0x70 at levels 1 and 2 (format/part_index.h).
Expected<std::vector<uint8_t>> writeMemberHeader(const Member& m, const HeaderOptions& options,
                                                 const PartIndex* parts = nullptr);

}  // namespace lzh
