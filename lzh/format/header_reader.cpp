// header_reader.cpp - reads a header of any level and turns its raw fields
// into a Member: its stored name (decoded by member_name.h), and one UTC
// modification time.
#include "lzh/format/header_reader.h"

#include <ctime>

#include "lzh/format/header_levels.h"
#include "lzh/format/member_name.h"

namespace lzh {
namespace {

constexpr uint8_t kLhark = ' ';
constexpr uint64_t kFiletimeUnixEpoch = 116444736000000000ull;  // 100 ns ticks from 1601 to 1970
constexpr uint64_t kFiletimeTicksPerSecond = 10000000;

// Level-0/1 stamps are local time without a zone, as MS-DOS kept it.
std::optional<int64_t> dosTimeToUnix(uint32_t stamp) {
    if (stamp == 0) return std::nullopt;  // "no time", as other readers take it
    std::tm tm{};
    tm.tm_sec = static_cast<int>((stamp & 0x1F) * 2);
    tm.tm_min = static_cast<int>((stamp >> 5) & 0x3F);
    tm.tm_hour = static_cast<int>((stamp >> 11) & 0x1F);
    tm.tm_mday = static_cast<int>((stamp >> 16) & 0x1F);
    tm.tm_mon = static_cast<int>(((stamp >> 21) & 0x0F)) - 1;
    tm.tm_year = static_cast<int>((stamp >> 25) & 0x7F) + 80;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<int64_t>(t);
}

std::optional<int64_t> filetimeToUnix(uint64_t ft) {
    if (ft < kFiletimeUnixEpoch) return std::nullopt;
    return static_cast<int64_t>((ft - kFiletimeUnixEpoch) / kFiletimeTicksPerSecond);
}

std::string cutAtNul(std::string s) {
    if (auto z = s.find('\0'); z != std::string::npos) s.resize(z);
    return s;
}

void finishMember(ParsedHeader& p) {
    Member& m = p.member;
    m.stored.name = cutAtNul(p.name);
    m.stored.dir = cutAtNul(p.dir);
    m.stored.utf16Name = std::move(p.ext.utf16Name);
    m.stored.utf16Dir = std::move(p.ext.utf16Dir);
    decodeMemberName(m, NameEncoding::Auto);

    // Times: a Unix stamp wherever one is stored, else the DOS one (local time).
    // 0x54 wins over the base field at every level, as lhasa, bsdtar and 7z take it.
    if (p.ext.unixMtime) {
        m.mtime = static_cast<int64_t>(*p.ext.unixMtime);
    } else if (m.level >= 2) {
        if (p.unixTime) m.mtime = static_cast<int64_t>(*p.unixTime);
    } else if (m.level == 1 && p.ext.windowsMtime) {
        m.mtime = filetimeToUnix(*p.ext.windowsMtime);
    } else if (p.unixTime) {
        m.mtime = static_cast<int64_t>(*p.unixTime);
    } else if (p.dosTime) {
        m.mtime = dosTimeToUnix(*p.dosTime);
    }
}

// The rest of a header whose first kHeadBytes are `head`, by its level byte.
Expected<ParsedHeader> readHeaderAtLevel(SeekableSource& in, std::span<const uint8_t> head) {
    switch (head[20]) {
        case 0:
            return readHeaderLevel0(in, head);
        case 1:
            return readHeaderLevel1(in, head);
        case 2:
            return readHeaderLevel2(in, head);
        case 3:
            return readHeaderLevel3(in, head);
    }
    return badHeader(Fault::UnknownLevel, head[20]);
}

}  // namespace

Expected<std::optional<Member>> readMemberHeader(SeekableSource& in) {
    uint64_t start = in.tell();
    uint8_t head[kHeadBytes];
    auto got = readFully(in, head, 1);
    if (!got) return std::move(got).error();
    if (*got == 0 || head[0] == 0) return std::optional<Member>{};  // physical end or end mark
    auto rest = readFully(in, head + 1, kHeadBytes - 1);
    if (!rest) return std::move(rest).error();
    if (*rest != kHeadBytes - 1) {
        Error e = truncated(Fault::HeaderCut);
        e.headerOffset = start;  // where a damaged archive stopped
        return e;
    }
    if (head[2] != '-' || head[6] != '-') {
        Error e = badHeader(Fault::NoHeaderAt);
        e.headerOffset = start;
        return e;
    }

    Expected<ParsedHeader> parsed =
        readHeaderAtLevel(in, std::span<const uint8_t>(head, kHeadBytes));
    if (!parsed) {
        // The header's offset is what one needs to look at it in a hex viewer.
        Error e = std::move(parsed).error();
        if (e.kind != ErrorKind::Io) e.headerOffset = start;
        return e;
    }
    ParsedHeader& p = *parsed;
    // LHark wrote a -lh7- of its own, telling it apart only by this level and
    // OS id; lhasa names it -lk7-, and so do the listings here.
    if (p.member.level == 1 && p.member.osId == kLhark && p.member.method == "-lh7-")
        p.member.method = "-lk7-";
    p.member.headerChecked = p.member.level <= 1 || p.ext.headerCrcOffset.has_value();
    finishMember(p);
    p.member.headerOffset = start;
    return std::optional<Member>(std::move(p.member));
}

}  // namespace lzh
