// test_reader_differential.cpp - archives as other LHA tools write them,
// generated from a seed over the header space (levels 0-3, every OS id,
// extended headers, separators, drives, "." parts, capitals, CP932, UTF-8,
// Latin-1, UTF-16 names, folder entries), written by a header writer of this
// test's own so that it shares no fault with the library's. Each archive is
// extracted by `unlha e` and by `lhasa x`: ours must give the tree the case
// means, `l` must show the same names and `t` must pass; lhasa must give the
// same tree unless one of kLhasaFaults explains where it differs.
//
// The default run checks a fixed set of seeds; scripts/differential runs more
// (TOLVEK_DIFFERENTIAL_SEEDS=N, TOLVEK_DIFFERENTIAL_FIRST=S).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "tests/archiver/test_support.h"

namespace archiver_test {
namespace {

using Bytes = std::string;

// ---- the test's own header writer -------------------------------------

uint16_t crc16(const Bytes& b, uint16_t crc = 0) {
    for (unsigned char c : b) {
        crc ^= c;
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

Bytes le(uint64_t v, int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
    return out;
}

struct Ext {
    uint8_t type;
    Bytes data;
};

// size of the first, then [type, data, size of the next]..., 0
Bytes extChain(const std::vector<Ext>& exts, int sizeBytes) {
    Bytes out;
    auto size = [&](size_t i) -> uint64_t {
        return i < exts.size() ? exts[i].data.size() + 1 + sizeBytes : 0;
    };
    out += le(size(0), sizeBytes);
    for (size_t i = 0; i < exts.size(); ++i)
        out += static_cast<char>(exts[i].type) + exts[i].data + le(size(i + 1), sizeBytes);
    return out;
}

struct Header {
    int level = 2;
    Bytes method = "-lh0-";
    Bytes data;
    Bytes name;  // level 0: the whole path; level 1: the base field
    uint8_t os = 'M';
    uint8_t attr = 0x20;
    uint32_t stamp = 0;     // DOS at levels 0/1, Unix at 2/3
    std::vector<Ext> exts;  // levels 1-3; 0x00 is added (first at 2/3, last at 1)
    Bytes area;             // level 0: what follows the data CRC (the Unix area)
    bool dataCrc = true;    // level 0: false for LHarc 1.x, whose header ends at the name
    bool headerCrc = true;  // level 1: LHa for UNIX writes no 0x00
    int shortBy = 0;        // level 2: the total written this much short (OS-9/68K LhA)
};

uint8_t sum8(const Bytes& b) {
    unsigned s = 0;
    for (unsigned char c : b) s += c;
    return static_cast<uint8_t>(s);
}

Bytes fixed(const Header& h, uint64_t packed, uint32_t stamp, uint8_t attr) {
    return h.method + le(packed, 4) + le(h.data.size(), 4) + le(stamp, 4) +
           static_cast<char>(attr) + static_cast<char>(h.level);
}

// The header CRC sits in the 0x00 header's data; `at` is its offset.
Bytes withHeaderCrc(Bytes hdr, size_t at) {
    const uint16_t v = crc16(hdr);
    hdr.replace(at, 2, le(v, 2));
    return hdr;
}

Bytes writeMember(const Header& h) {
    const uint16_t crc = crc16(h.data);
    if (h.level == 0) {
        Bytes body = fixed(h, h.data.size(), h.stamp, h.attr) + static_cast<char>(h.name.size()) +
                     h.name + (h.dataCrc ? le(crc, 2) + h.area : Bytes());
        return static_cast<char>(body.size()) + Bytes(1, static_cast<char>(sum8(body))) + body +
               h.data;
    }
    if (h.level == 1) {
        std::vector<Ext> exts = h.exts;
        if (h.headerCrc) exts.push_back({0x00, Bytes(2, '\0')});
        const Bytes chain = extChain(exts, 2);
        const size_t extBytes = chain.size() - 2;
        Bytes body = fixed(h, h.data.size() + extBytes, h.stamp, 0x20) +
                     static_cast<char>(h.name.size()) + h.name + le(crc, 2) +
                     static_cast<char>(h.os) + chain.substr(0, 2);
        Bytes hdr = static_cast<char>(body.size()) + Bytes(1, static_cast<char>(sum8(body))) +
                    body + chain.substr(2);
        return (h.headerCrc ? withHeaderCrc(hdr, hdr.size() - 4) : hdr) + h.data;
    }
    std::vector<Ext> exts = {{0x00, Bytes(2, '\0')}};
    exts.insert(exts.end(), h.exts.begin(), h.exts.end());
    const int sizeBytes = h.level == 3 ? 4 : 2;
    Bytes hdr = le(h.level == 3 ? 4 : 0, 2) + fixed(h, h.data.size(), h.stamp, 0x20) + le(crc, 2) +
                static_cast<char>(h.os);
    if (h.level == 3) hdr += le(0, 4);  // the total, below
    const size_t firstSize = hdr.size();
    hdr += extChain(exts, sizeBytes);
    if (h.level == 2) {
        if ((hdr.size() & 0xFF) == 0) hdr += '\0';
        hdr.replace(0, 2, le(hdr.size() - h.shortBy, 2));
    } else {
        hdr.replace(24, 4, le(hdr.size(), 4));
    }
    return withHeaderCrc(hdr, firstSize + sizeBytes + 1) + h.data;
}

// ---- names: each part as stored and as it should come out ---------------

struct Part {
    const char* stored;           // 8-bit bytes as a DOS/Windows/Mac tool writes them
    const char* name;             // UTF-8, as we extract it
    char family = 'a';            // 'a' ASCII, 's' CP932, 'u' UTF-8, 'l' Latin-1: one per name
    const char* shown = nullptr;  // as reports show it, when not `name`
};

// No CP932 second byte here is an ASCII letter, so lower-casing stays on letters.
const Part kDirParts[] = {
    {"SRC", "SRC"},
    {"Docs", "Docs"},
    {"sub dir", "sub dir"},
    {"\x95\x5C\x8E\xA6", "\xE8\xA1\xA8\xE7\xA4\xBA", 's'},  // 表示: 0x5C second byte
    {"\x83\x5C\x81\x5B\x83\x58", "\xE3\x82\xBD\xE3\x83\xBC\xE3\x82\xB9", 's'},  // ソース
    {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", 'u'},              // 日本 as UTF-8
    {"V1.2", "V1.2"},
};
const Part kFileParts[] = {
    {"README.TXT", "README.TXT"},
    {"Read Me.txt", "Read Me.txt"},
    {"gpl-2.gz", "gpl-2.gz"},
    {"\x93\xFA\x96\x7B.TXT", "\xE6\x97\xA5\xE6\x9C\xAC.TXT", 's'},          // 日本.TXT in CP932
    {"\x95\x5C.doc", "\xE8\xA1\xA8.doc", 's'},                              // 表.doc
    {"\xE8\xA1\xA8\xE7\xA4\xBA.txt", "\xE8\xA1\xA8\xE7\xA4\xBA.txt", 'u'},  // UTF-8
    {"caf\xE9.txt", "caf\xE9.txt", 'l', "caf?.txt"},  // Latin-1: no CP932, kept
    {"MAKEFILE", "MAKEFILE"},
    {"a.b.c", "a.b.c"},
};

const uint8_t kOsIds[] = {'M', 0,   '2', 'U', 'w', 'W', 'm', 'a', 'J', 'K',
                          '9', 'A', 'H', ' ', '3', 'C', 'F', 'R', 'T', 'X'};

bool dosLike(uint8_t os) { return os == 'M' || os == 0 || os == 'a' || os == ' ' || os == '2'; }
bool hasLower(const Bytes& s) {
    for (char c : s)
        if (c >= 'a' && c <= 'z') return true;
    return false;
}
Bytes lowered(Bytes s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

Bytes utf16le(const Bytes& utf8) {
    Bytes out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = b;
        int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (n > 1) cp = b & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            out += le(0xD800 + ((cp - 0x10000) >> 10), 2);
            out += le(0xDC00 + ((cp - 0x10000) & 0x3FF), 2);
        } else {
            out += le(cp, 2);
        }
    }
    return out;
}

// ---- one generated case ----------------------------------------------

struct HeaderCase {
    int level = 2;
    uint8_t os = 'M';
    std::vector<const Part*> dirs;
    const Part* file = nullptr;
    bool leadingSeparator = false;
    bool drive = false;        // "C:" before the path (not for Unix headers)
    bool dotPart = false;      // a "." part before the file
    bool slashes = false;      // level 0: "/" between parts instead of "\"
    bool pathInName = false;   // levels 1-3: the whole path in the name field, "\"-separated
    bool folderEntry = false;  // a -lhd- entry for the folder first
    bool utf16 = false;        // 0x44/0x45 beside the 8-bit names
    bool nameInExt = false;    // level 1: empty base field, name in 0x01
    bool noClosingFF = false;  // 0x02 without its closing 0xFF (Amiga LhA)
    int timeExt = 0;           // 0 none, 1 0x54, 2 0x41
    bool extras = false;       // 0x40, 0x50, 0x51, 0x52, 0x53, unknown and comment headers
    bool unixArea = false;     // level 0: LHa for UNIX's area after the CRC
    bool noDataCrc = false;    // level 0: an LHarc 1.x header without the data CRC
    bool noHeaderCrc = false;  // level 1: no 0x00, as LHa for UNIX writes it
    bool shortTotal = false;   // level 2, OS-9/68K: the total two bytes short
    bool sizes64 = false;      // level 2: 0x42 beside the 32-bit sizes

    uint32_t stamp = 0;
    int64_t mtime = 0;  // what the file's time should be
    Bytes data;

    std::string describe() const {
        std::ostringstream o;
        o << "level " << level << ", os " << int{os} << " '" << (os >= 32 ? char(os) : '?')
          << "', dirs";
        for (auto* d : dirs) o << " [" << d->name << "]";
        o << ", file [" << file->name << "]" << (leadingSeparator ? ", leading separator" : "")
          << (drive ? ", drive" : "") << (dotPart ? ", dot part" : "")
          << (slashes ? ", slashes" : "") << (pathInName ? ", path in name" : "")
          << (folderEntry ? ", folder entry" : "") << (utf16 ? ", utf16" : "")
          << (nameInExt ? ", name in 0x01" : "") << (noClosingFF ? ", no closing 0xFF" : "")
          << ", time ext " << timeExt << (extras ? ", extras" : "")
          << (unixArea ? ", unix area" : "") << (noDataCrc ? ", no data CRC" : "")
          << (noHeaderCrc ? ", no header CRC" : "") << (shortTotal ? ", short total" : "")
          << (sizes64 ? ", 0x42" : "");
        return o.str();
    }
};

constexpr uint32_t kDosStamp = (3u << 11 | 4u << 5 | 3u) | (2u | 1u << 5 | 30u << 9) << 16;
constexpr int64_t kDosTime = 1262401446;   // 2010-01-02 03:04:06 UTC (TZ=UTC)
constexpr int64_t kUnixTime = 1300000000;  // 2011-03-13
constexpr int64_t kExtTime = 1400000000;   // 2014-05-13, from 0x54 or 0x41

HeaderCase generate(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto chance = [&](int percent) { return pick(100) < percent; };
    HeaderCase c;
    c.level = pick(4);
    c.os = kOsIds[pick(std::size(kOsIds))];
    if (c.level == 0) {  // a level-0 header names a system only through its Unix area
        c.unixArea = chance(25);
        c.os = c.unixArea ? 'U' : 0;
        c.noDataCrc = !c.unixArea && chance(10);
    }
    c.noHeaderCrc = c.level == 1 && chance(30);
    c.shortTotal = c.level == 2 && c.os == 'K' && chance(50);
    c.sizes64 = c.level == 2 && chance(10);
    const int depth = pick(3);
    // One encoding per name, as every tool writes: the file's, and folders of it or ASCII.
    c.file = &kFileParts[pick(std::size(kFileParts))];
    char family = c.file->family;  // Latin-1 goes with ASCII folders only
    while (static_cast<int>(c.dirs.size()) < depth) {
        const Part* d = &kDirParts[pick(std::size(kDirParts))];
        if (d->family != 'a' && family != 'a' && d->family != family) continue;
        if (d->family != 'a') family = d->family;
        c.dirs.push_back(d);
    }
    c.leadingSeparator = chance(15);
    c.drive = c.os != 'U' && chance(10);
    c.dotPart = chance(10);
    c.slashes = c.level == 0 && chance(20);
    c.pathInName = c.level >= 1 && c.os != 'U' && chance(15);
    c.folderEntry = !c.dirs.empty() && chance(40);
    c.utf16 = c.level >= 1 && chance(25);
    c.nameInExt = c.level == 1 && !c.pathInName && chance(20);
    c.noClosingFF = c.level >= 1 && chance(15);
    c.timeExt = c.level >= 1 ? pick(3) : 0;
    c.extras = c.level >= 1 && chance(30);
    if (c.utf16 && c.file->family == 'l') c.utf16 = false;  // no UTF-16 form here
    c.data = "data of seed " + std::to_string(seed) + "\n";
    c.stamp = c.level <= 1 ? kDosStamp : static_cast<uint32_t>(kUnixTime);
    c.mtime = c.level <= 1 ? kDosTime : kUnixTime;
    if (c.timeExt == 1 || (c.timeExt == 2 && c.level == 1) || c.unixArea) c.mtime = kExtTime;
    return c;
}

// The stored 8-bit path parts, before any prefix.
std::vector<Bytes> storedParts(const HeaderCase& c, bool withFile) {
    std::vector<Bytes> parts;
    for (auto* d : c.dirs) parts.push_back(d->stored);
    if (c.dotPart) parts.push_back(".");
    if (withFile) parts.push_back(c.file->stored);
    return parts;
}

Bytes joined(const std::vector<Bytes>& parts, const Bytes& sep, bool closing) {
    Bytes out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    if (closing && !parts.empty()) out += sep;
    return out;
}

Bytes filetime(int64_t t) {
    return le(static_cast<uint64_t>(t) * 10000000 + 116444736000000000ull, 8);
}

// One member: the file, or (withFile false) the folder entry above it.
Header headerFor(const HeaderCase& c, bool withFile) {
    Header h;
    h.level = c.level;
    h.os = c.os;
    h.stamp = c.stamp;
    h.method = withFile ? "-lh0-" : "-lhd-";
    if (withFile) h.data = c.data;
    if (c.unixArea)
        h.area = "U" + Bytes(1, '\0') + le(kExtTime, 4) + le(withFile ? 0100644 : 040755, 2) +
                 le(1000, 2) + le(1000, 2);
    h.dataCrc = !c.noDataCrc;
    h.headerCrc = !c.noHeaderCrc;
    h.shortBy = c.shortTotal ? 2 : 0;
    if (c.sizes64) h.exts.push_back({0x42, le(h.data.size(), 8) + le(h.data.size(), 8)});
    const Bytes prefix = Bytes(c.drive ? "C:" : "") + (c.leadingSeparator || c.drive ? "\\" : "");
    std::vector<Bytes> parts = storedParts(c, withFile);
    if (c.level == 0) {
        const Bytes sep = c.slashes ? "/" : "\\";
        h.name = (c.slashes ? (c.leadingSeparator || c.drive ? Bytes(c.drive ? "C:/" : "/") : "")
                            : prefix) +
                 joined(parts, sep, !withFile);
        if (!withFile) h.attr = 0x10;
        return h;
    }
    Bytes name, dir;
    if (c.pathInName) {
        name = prefix + joined(parts, "\\", false);
    } else {
        if (withFile) {
            name = parts.back();
            parts.pop_back();
        }
        dir = ((c.leadingSeparator || c.drive) ? Bytes(c.drive ? "C:\xFF" : "\xFF") : "") +
              joined(parts, "\xFF", !c.noClosingFF);
    }
    if (c.level == 1 && !c.nameInExt) {
        h.name = name;
    } else if (c.level >= 2 || !name.empty()) {
        h.exts.push_back({0x01, name});
    }
    if (!dir.empty()) h.exts.push_back({0x02, dir});
    if (c.utf16 && c.pathInName) {
        std::vector<Bytes> names;
        for (auto* d : c.dirs) names.push_back(d->name);
        if (withFile) names.push_back(c.file->name);
        h.exts.push_back({0x44, utf16le(joined(names, "\\", false))});
    } else if (c.utf16) {
        Bytes udir;
        for (auto* d : c.dirs) udir += utf16le(d->name) + "\xFF\xFF";
        if (withFile) h.exts.push_back({0x44, utf16le(c.file->name)});
        if (!udir.empty()) h.exts.push_back({0x45, udir});
    }
    if (c.timeExt == 1) h.exts.push_back({0x54, le(kExtTime, 4)});
    if (c.timeExt == 2)
        h.exts.push_back({0x41, filetime(kExtTime - 9) + filetime(kExtTime) + filetime(kExtTime)});
    if (c.extras) {
        h.exts.push_back({0x40, le(withFile ? 0x20 : 0x10, 2)});
        h.exts.push_back({0x50, le(withFile ? 0100644 : 040755, 2)});
        h.exts.push_back({0x51, le(1000, 2) + le(1000, 2)});
        h.exts.push_back({0x52, "staff"});
        h.exts.push_back({0x53, "user"});
        h.exts.push_back({0x3F, "a comment"});
        h.exts.push_back({0x77, "unknown to every reader"});
    }
    return h;
}

Bytes archiveFor(const HeaderCase& c) {
    Bytes out;
    if (c.folderEntry) out += writeMember(headerFor(c, false));
    out += writeMember(headerFor(c, true));
    return out + '\0';
}

// The file's path as we must extract it.
Bytes expectedPath(const HeaderCase& c) {
    Bytes path;
    for (auto* d : c.dirs) path += Bytes(d->name) + "/";
    path += c.file->name;
    if (!c.utf16 && dosLike(c.os) && !hasLower(path)) path = lowered(path);
    return path;
}

Bytes storedPath(const HeaderCase& c) {
    Bytes path;
    for (auto* d : c.dirs) path += Bytes(d->stored) + "/";
    return path + c.file->stored;
}

// lhasa's faults and conventions we do not share; each says why ours is right.
struct LhasaFault {
    const char* why;
    bool (*applies)(const HeaderCase&);
};

bool hasBackslashTrail(const HeaderCase& c) {
    auto has = [](const char* s) { return Bytes(s).find('\\') != Bytes::npos; };
    for (auto* d : c.dirs)
        if (has(d->stored)) return true;
    return has(c.file->stored);
}

const LhasaFault kLhasaFaults[] = {
    {"lhasa splits a CP932 character at its 0x5C second byte (表, ソ) in level-0/1 names",
     [](const HeaderCase& c) {
         return hasBackslashTrail(c) && !c.utf16 &&
                (c.level == 0 || c.pathInName || (c.level == 1 && !c.nameInExt));
     }},
    {"lhasa keeps a drive (\"C:\") as a folder; every other reader drops it",
     [](const HeaderCase& c) { return c.drive; }},
    {"lhasa reads no UTF-16 name (0x44/0x45) and so extracts the 8-bit one",
     [](const HeaderCase& c) { return c.utf16; }},
    {"lhasa takes no \"\\\" in a level-2/3 name as a separator, though MS-DOS, Windows and "
     "their kin cannot hold one in a name (7z splits there too)",
     [](const HeaderCase& c) { return c.level >= 2 && c.pathInName; }},
    {"lhasa takes every level-2 header from OS-9/68K ('K') as two bytes short, as that "
     "tool writes them, and misreads a right one; we read either",
     [](const HeaderCase& c) { return c.level == 2 && c.os == 'K'; }},
    {"lhasa stops without a word at a folder entry whose path is in the name field (no 0x02); "
     "bsdtar, 7z and jlha make the folder and go on",
     [](const HeaderCase& c) { return c.level >= 1 && c.folderEntry && c.pathInName; }},
    {"lhasa (0.3.1) lowers no all-capital name under LHark's id ' '; LHark came from MS-DOS "
     "and knew no lower case, so we lower it with the other DOS-like ids",
     [](const HeaderCase& c) { return c.os == ' ' && !hasLower(storedPath(c)); }},
    {"lhasa reads no level-0 header that ends at the name without a data CRC (LHarc 1.x) and "
     "sees an empty archive; bsdtar and jlha read it",
     [](const HeaderCase& c) { return c.noDataCrc; }},
    {"lhasa reads no 0x41 time at level 1; LHa for UNIX and bsdtar do",
     [](const HeaderCase& c) { return c.level == 1 && c.timeExt == 2; }},
};

// lhasa's view before the faults: the 8-bit names as bytes, lowered by its own rule.
Bytes lhasaPath(const HeaderCase& c) {
    const Bytes path = storedPath(c);
    return dosLike(c.os) && !hasLower(path) ? lowered(path) : path;
}

struct Seen {
    std::map<std::string, std::string> files;  // path -> bytes
    std::map<std::string, time_t> times;
    std::set<std::string> dirs;
};

Seen look(const fs::path& root) {
    Seen s;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
        const std::string rel = fs::relative(it->path(), root).string();
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            s.dirs.insert(rel);
        } else {
            s.files[rel] = S_ISREG(st.st_mode) ? readFile(it->path()) : "(not a file)";
            s.times[rel] = st.st_mtime;
        }
    }
    return s;
}

// Names that `l` prints, one per member line: what follows the method column.
std::vector<std::string> namesAfterMethod(const std::string& out) {
    std::vector<std::string> names;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t m = line.find("  -l");
        if (line.rfind("  ", 0) != 0 || m == std::string::npos || line.size() < m + 9) continue;
        names.push_back(line.substr(m + 9));
    }
    return names;
}

void checkCase(unsigned seed, bool withLhasa) {
    const HeaderCase c = generate(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + c.describe());
    TempDir work;
    const fs::path archive = work.path() / "case.lzh";
    writeFile(archive, archiveFor(c));
    const fs::path ours = work.path() / "ours", theirs = work.path() / "lhasa";
    fs::create_directories(ours);

    const ProcessResult e =
        runProcess({TOLVEK_UNLHA_TOOL_PATH, "e", archive.string(), ours.string() + "/"});
    EXPECT_EQ(e.status, UNLHA_OK) << e.out << e.err;
    const Seen got = look(ours);
    const Bytes want = expectedPath(c);
    ASSERT_EQ(got.files.size(), 1u) << e.out;
    EXPECT_EQ(got.files.begin()->first, want);
    EXPECT_EQ(got.files.begin()->second, c.data);
    EXPECT_EQ(got.times.begin()->second, c.mtime);
    std::set<std::string> folders;
    auto addFolders = [&](const Bytes& path) {
        for (size_t at = path.find('/'); at != Bytes::npos; at = path.find('/', at + 1))
            folders.insert(path.substr(0, at));
    };
    addFolders(want);
    // The capitals rule is per member: an all-capital folder entry from a
    // DOS-like header is lowered though a file in it is not (lhasa alike).
    if (c.folderEntry && !c.utf16 && dosLike(c.os)) {
        Bytes folder;
        for (auto* d : c.dirs) folder += Bytes(d->name) + "/";
        addFolders(hasLower(folder) ? folder : lowered(folder));
    }
    EXPECT_EQ(got.dirs, folders);

    const ProcessResult l = runProcess({TOLVEK_UNLHA_TOOL_PATH, "l", archive.string()});
    EXPECT_EQ(l.status, UNLHA_OK) << l.out;
    const std::vector<std::string> listed = namesAfterMethod(l.out);
    ASSERT_FALSE(listed.empty()) << l.out;
    Bytes shown = want;
    if (c.file->shown)
        shown = shown.substr(0, shown.size() - Bytes(c.file->name).size()) + c.file->shown;
    EXPECT_EQ(listed.back(), shown) << "l shows another name than e extracts";
    const ProcessResult t = runProcess({TOLVEK_UNLHA_TOOL_PATH, "t", archive.string()});
    EXPECT_EQ(t.status, UNLHA_OK) << t.out << t.err;

    if (!withLhasa) return;
    const ProcessResult x = lhasaExtract(archive, theirs);
    const Seen their = look(theirs);
    for (const auto& f : kLhasaFaults)
        if (f.applies(c)) return;  // this case shows a listed fault; ours is checked above
    EXPECT_EQ(x.status, 0) << x.out << x.err;
    ASSERT_EQ(their.files.size(), 1u) << x.out << x.err;
    EXPECT_EQ(their.files.begin()->first, lhasaPath(c)) << "lhasa differs where no fault is listed";
    EXPECT_EQ(their.files.begin()->second, c.data);
    EXPECT_EQ(their.times.begin()->second, c.mtime) << "lhasa's time differs";
}

unsigned envOr(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

TEST(ReaderDifferential, GeneratedArchivesExtractAsMeantAndAsLhasaDoes) {
    ::setenv("TZ", "UTC", 1);  // level-0/1 times are local
    ::tzset();
    const bool withLhasa = fs::exists("/usr/bin/lhasa");
    const unsigned first = envOr("TOLVEK_DIFFERENTIAL_FIRST", 1);
    const unsigned count = envOr("TOLVEK_DIFFERENTIAL_SEEDS", 150);
    for (unsigned seed = first; seed < first + count; ++seed) {
        checkCase(seed, withLhasa);
        if (HasFatalFailure()) return;
    }
    if (!withLhasa) GTEST_SKIP() << "lhasa is not installed: only our side was checked";
}

}  // namespace
}  // namespace archiver_test
