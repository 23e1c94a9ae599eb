// header_reader.cpp - reads a header of any level and turns its raw fields
// into a Member: decoded names, entry type, and one UTC modification time.
#include "lzh/format/header_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <string_view>

#include "lzh/format/header_levels.h"
#include "lzh/format/name_codec.h"

namespace lzh {
namespace {

constexpr uint8_t kDosDirectory = 0x10;
constexpr uint8_t kUnix = 'U';
constexpr uint8_t kMsDos = 'M';
constexpr uint8_t kNoSystem = 0;
constexpr uint8_t kAtari = 'a';
constexpr uint8_t kLhark = ' ';
constexpr uint8_t kOs2 = '2';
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

// Unix names hold "\" as an ordinary character; the other systems use it
// between folders, and so does every level-0 header, whose one field is a path.
bool backslashSeparates(const Member& m) { return m.level == 0 || m.osId != kUnix; }

// MS-DOS and its kin knew no lower case; names that show none are lowered, as
// the Unix LHA tools do, so "GPL-2.GZ" comes back as "gpl-2.gz".
bool namesInCapitalsOnly(uint8_t osId) {
    return osId == kMsDos || osId == kNoSystem || osId == kAtari || osId == kLhark || osId == kOs2;
}

void lowerAllCapitalName(Member& m) {
    if (m.unicodeName || !namesInCapitalsOnly(m.osId) || !isValidUtf8(m.path)) return;
    if (std::any_of(m.path.begin(), m.path.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return;
    for (char& c : m.path)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// Several Windows and Mac tools store "/name", "\name", "C:\name" or a whole
// volume path; like every other reader, the name is taken relative. "."
// components go; ".." stays for safe_path.h to refuse.
std::string relativePath(const std::string& path, bool drives, bool& madeRelative) {
    std::string_view rest(path);
    if (drives && rest.size() >= 2 && rest[1] == ':' &&
        ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
        rest.remove_prefix(2);
        madeRelative = true;
    }
    if (!rest.empty() && rest.front() == '/') madeRelative = true;
    std::string out;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (part.empty() || part == ".") continue;
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (name.empty()) return dir;
    return dir + "/" + name;
}

void finishMember(ParsedHeader& p) {
    Member& m = p.member;
    std::string rawName = cutAtNul(p.name);
    std::string rawDir = cutAtNul(p.dir);
    m.rawPath = joinPath(rawDir, rawName);

    const bool backslash = backslashSeparates(m);
    std::string name, dir;
    if (p.ext.utf16Name || p.ext.utf16Dir) {
        m.unicodeName = true;
        name = p.ext.utf16Name ? decodeUtf16Name(*p.ext.utf16Name)
                               : decodeLegacyPath(rawName, backslash);
        dir =
            p.ext.utf16Dir ? decodeUtf16Name(*p.ext.utf16Dir) : decodeLegacyPath(rawDir, backslash);
        if (backslash) {
            std::replace(name.begin(), name.end(), '\\', '/');
            std::replace(dir.begin(), dir.end(), '\\', '/');
        }
    } else {
        name = decodeLegacyPath(rawName, backslash);
        dir = decodeLegacyPath(rawDir, backslash);
    }
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    std::string path = joinPath(dir, name);
    // A folder given as a path with nothing after its last separator.
    bool trailingSeparator =
        (!path.empty() && path.back() == '/') || (name.empty() && !dir.empty());
    while (!path.empty() && path.back() == '/') path.pop_back();

    bool isLink = m.unixMode && (*m.unixMode & S_IFMT) == S_IFLNK;
    if (isLink) {
        m.type = EntryType::Symlink;
        if (auto bar = path.find('|'); bar != std::string::npos) {
            m.linkTarget = path.substr(bar + 1);
            path.resize(bar);
        }
    } else if (m.method == "-lhd-") {
        m.type = EntryType::Directory;
    } else if (m.level == 0 && (m.dosAttributes & kDosDirectory)) {
        // LH/2 keeps a folder's OS/2 extended attributes as the data of a
        // level-0 entry marked as a folder; the folder is what matters here.
        m.type = EntryType::Directory;
    } else if (trailingSeparator && m.originalSize == 0 &&
               (m.method == "-lh0-" || m.method == "-lz4-")) {
        m.type = EntryType::Directory;  // Amiga LhA stores folders this way
    } else if (m.unixMode && (*m.unixMode & S_IFMT) == S_IFDIR && m.originalSize == 0) {
        m.type = EntryType::Directory;
    }
    m.path = relativePath(path, backslash, m.madeRelative);
    lowerAllCapitalName(m);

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
    if (*rest != kHeadBytes - 1) return truncated(Fault::HeaderCut);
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
    finishMember(p);
    p.member.headerOffset = start;
    return std::optional<Member>(std::move(p.member));
}

}  // namespace lzh
