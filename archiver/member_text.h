// member_text.h - one archive member as a line of a report.
#pragma once

#include <cstdint>
#include <string>

#include "lzh/format/member.h"
#include "lzh/format/name_forms.h"

namespace archiver {

// "  name  1,234 → 567 (45.9%) -lh5-"; folders and links marked as such.
std::string memberLine(const lzh::Member& m);

// "  2024-01-31 12:34  1,234  567  45.9%  -lh5-  name", for `l`.
std::string listingLine(const lzh::Member& m);

// The last column of `l` and `v`: the masked name, "name/" for a folder,
// "name -> target" for a link; marked when the archive ends inside its data.
std::string listedName(const lzh::Member& m);

// How many members and their sizes, added up as they are listed.
struct MemberTotals {
    uint64_t count = 0;
    uint64_t original = 0;
    uint64_t packed = 0;
    void add(const lzh::Member& m) {
        ++count;
        original += m.originalSize;
        packed += m.packedSize;
    }
};

// --list-fields: a member's header as a row of tab-separated fields, for a
// program to lay out: kind (f, d, l), method, sizes, CRC, level, OS, time,
// mode, owner, attributes, then the name and the link's target in hexadecimal.
// The names in `names`, the encoding of the caller's file system.
std::string fieldRow(const lzh::Member& m, lzh::NameForm names = lzh::NameForm::Utf8);

// "書庫 x.lzh: 3 件  1,234 バイト → 567 バイト (45.9%)", the first line of `l` and `v`.
std::string listingHeadline(const std::string& archiveName, const MemberTotals& totals,
                            bool selfExtracting);

}  // namespace archiver
