// listing.cpp - the columns of LHa for UNIX's listings: permission (or the
// writing system in brackets), owner, sizes, ratio, method and CRC, time, name.
#include "listing.h"

#include <cstdio>
#include <initializer_list>

namespace lha_tool {
namespace {

// Lays out archive members as text columns. formatListing walks the rows once, building each line
// from columns and listedName while it sums the sizes and finds the newest time for the totals
// line. The small helpers each fill one cell to a minimum width, with blanks or stars where a
// value is missing. The headings, rules and totals line are written to those same widths, so a
// change to one cell has to be carried through all of them.
std::string permission(const MemberRow& r) {
    if (!r.mode) {
        switch (r.osId) {
            case 0:
                return "[generic]";
            case 'M':
                return "[MS-DOS]";
            case '2':
                return "[OS/2]";
            case '9':
                return "[OS9]";
            case 'K':
                return "[OS9/68K]";
            case '3':
                return "[OS/386]";
            case 'H':
                return "[HUMAN]";
            case 'U':
                return "[UNIX]";
            case 'C':
                return "[CP/M]";
            case 'F':
                return "[FLEX]";
            case 'm':
                return "[Mac]";
            case 'R':
                return "[Runser]";
            case 'T':
                return "[TownsOS]";
            case 'X':
                return "[XOSK]";
            case 'w':
                return "[Win9x]";
            case 'W':
                return "[WinNT]";
            case 'J':
                return "[Java VM]";
            case 'a':
                return "[Atari]";
            case 'A':
                return "[Amiga]";
        }
        return "[unknown]";
    }
    // The first letter comes from kind, not from the file type bits of mode. The mask 0400 >> i
    // runs from the owner's read bit at i = 0 to the others' execute bit at i = 8, so 0754 gives
    // rwxr-xr--.
    std::string s(10, '-');
    const uint32_t m = *r.mode;
    s[0] = r.kind == 'd' ? 'd' : r.kind == 'l' ? 'l' : '-';
    const char* letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        if (m & (0400u >> i)) s[1 + i] = letters[i];
    // The special bits share a position with an execute bit, and the case of the letter tells
    // whether that bit is set too: 04755 shows rwsr-xr-x, 04644 shows rwSr--r--.
    if (m & 04000) s[3] = (m & 0100) ? 's' : 'S';
    if (m & 02000) s[6] = (m & 0010) ? 's' : 'S';
    if (m & 01000) s[9] = (m & 0001) ? 't' : 'T';
    return s;
}

std::string owner(const MemberRow& r) {
    char b[32];
    // One id without the other is shown as blank. 5 + 1 + 5 characters match the blank cell of 11
    // as long as neither id passes five digits.
    if (r.uid && r.gid)
        std::snprintf(b, sizeof b, "%5u/%-5u", *r.uid, *r.gid);
    else
        std::snprintf(b, sizeof b, "%11s", "");
    return b;
}

std::string ratio(uint64_t size, uint64_t packed) {
    // An empty member would divide by zero. Six stars are as wide as a value such as " 45.0%",
    // from 45 packed bytes of 100.
    if (size == 0) return "******";
    char b[32];
    std::snprintf(b, sizeof b, "%5.1f%%",
                  100.0 * static_cast<double>(packed) / static_cast<double>(size));
    return b;
}

std::string stamp(const std::optional<int64_t>& t, std::time_t now, bool full) {
    // The blank has the width of the text it replaces: 19 for "2001-02-03 04:05:06", 12 for the
    // short forms.
    if (!t) return std::string(full ? 19 : 12, ' ');
    std::time_t when = static_cast<std::time_t>(*t);
    std::tm tm{};
    if (!localtime_r(&when, &tm)) return std::string(full ? 19 : 12, ' ');
    char b[40];
    if (full) {
        std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
    } else {
        // 180 days, or 15552000 seconds. A time later than now counts as not recent and shows its
        // year.
        constexpr std::time_t halfYear = 6L * 30 * 24 * 60 * 60;
        const bool recent = when <= now && now - when < halfYear;
        std::strftime(b, sizeof b, recent ? "%b %e %H:%M" : "%b %e  %Y", &tm);
    }
    return b;
}

std::string crcText(const MemberRow& r) {
    char b[8] = "****";
    // Without a CRC the four stars stay. The value is 16 bits wide, so it fills exactly four
    // digits: 0x1f prints as 001f.
    if (r.crc) std::snprintf(b, sizeof b, "%04x", *r.crc);
    return b;
}

std::string pad(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string columns(const MemberRow& r, bool withPacked, std::time_t now, bool full) {
    char sizes[64];
    if (withPacked)
        std::snprintf(sizes, sizeof sizes, "%7llu %7llu", static_cast<unsigned long long>(r.packed),
                      static_cast<unsigned long long>(r.size));
    else
        std::snprintf(sizes, sizeof sizes, "%7llu", static_cast<unsigned long long>(r.size));
    // The bracketed system names are at most nine characters, so padding to ten lines them up with
    // the mode strings.
    std::string line = pad(permission(r), 10);
    for (const std::string& part : {owner(r), std::string(sizes), ratio(r.size, r.packed)})
        line.append(" ").append(part);
    if (withPacked) line.append(" ").append(pad(r.method, 5)).append(" ").append(crcText(r));
    return line.append(" ").append(stamp(r.mtime, now, full));
}

}  // namespace

std::string listedName(const MemberRow& r) {
    if (r.kind == 'd') return r.name + "/";
    if (r.kind == 'l') return r.name + " -> " + r.link;
    return r.name;
}

std::string formatListing(const std::vector<MemberRow>& rows, ListingStyle style, bool quiet,
                          std::time_t now) {
    const bool verbose = style != ListingStyle::Short;
    std::string out;
    const char* rule;
    if (style == ListingStyle::Short) {
        out = "PERMISSION  UID  GID      SIZE  RATIO     STAMP           NAME\n";
        rule = "---------- ----------- ------- ------ ------------ --------------------\n";
    } else if (style == ListingStyle::Verbose) {
        out = "PERMISSION  UID  GID    PACKED    SIZE  RATIO METHOD CRC     STAMP     NAME\n";
        rule =
            "---------- ----------- ------- ------- ------ ---------- ------------ "
            "-------------\n";
    } else {
        out = "PERMISSION  UID  GID    PACKED    SIZE  RATIO METHOD CRC     STAMP            LV\n";
        rule = "---------- ----------- ------- ------- ------ ---------- ------------------- ---\n";
    }
    // The heading was assigned together with rule, so quiet empties it again here; rule stays set
    // in both cases.
    if (quiet)
        out.clear();
    else
        out += rule;

    uint64_t size = 0, packed = 0;
    std::optional<int64_t> newest;
    for (const MemberRow& r : rows) {
        size += r.size;
        packed += r.packed;
        // Members without a time take no part. If none has one, newest stays empty and stamp fills
        // the totals cell with blanks.
        if (r.mtime && (!newest || *r.mtime > *newest)) newest = r.mtime;
        if (style == ListingStyle::TwoLine) {
            out += listedName(r) + "\n";
            out += columns(r, true, now, true) + " [" + std::to_string(r.level) + "]\n";
        } else {
            out += columns(r, verbose, now, false) + " " + listedName(r) + "\n";
        }
    }
    if (quiet) return out;
    out += rule;
    char head[64];
    // The text comes to 23 characters, the same as permission (10), owner (11) and the space after
    // each, so the totals start under the size columns. The blank in place of the "s" keeps that
    // width for a single file.
    std::snprintf(head, sizeof head, " Total %9zu file%s ", rows.size(),
                  rows.size() == 1 ? " " : "s");
    char sizes[64];
    if (verbose)
        std::snprintf(sizes, sizeof sizes, "%7llu %7llu", static_cast<unsigned long long>(packed),
                      static_cast<unsigned long long>(size));
    else
        std::snprintf(sizes, sizeof sizes, "%7llu", static_cast<unsigned long long>(size));
    // The ratio is taken from the sums, not averaged over members: 100 of 100 bytes and 100 of 900
    // give 20.0%.
    out.append(head).append(sizes).append(" ").append(ratio(size, packed));
    // Stands in for the method and CRC cells: a space, five characters, a space and four more.
    if (verbose) out.append(11, ' ');
    out.append(" ").append(stamp(newest, now, style == ListingStyle::TwoLine)).append("\n");
    return out;
}

}  // namespace lha_tool
