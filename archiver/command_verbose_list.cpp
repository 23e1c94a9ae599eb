// command_verbose_list.cpp - `v`: `l` with what a header holds besides: the
// permissions, the CRC, the header level, the system that wrote it and the
// time to the second (UTC, as stored, so that lists compare across machines).
#include <cstdio>
#include <ctime>

#include "archiver/commands.h"
#include "archiver/member_text.h"

namespace archiver {
namespace {

// Builds the text of one member's line for the verbose list. runVerboseList hands the column
// heading and verboseLine to runListing; verboseLine gathers the fields, through permissions and
// systemName among others, and joins them with two spaces. A value the header lacks becomes
// dashes, blanks or a hexadecimal number, so a line keeps its columns.
std::string permissions(const lzh::Member& m) {
    if (!m.unixMode) {
        char dos[16];
        std::snprintf(dos, sizeof dos, "[DOS 0x%02X]", m.dosAttributes);
        return dos;
    }
    std::string s(10, '-');
    const uint32_t mode = *m.unixMode;
    // The kind from the member itself: some writers store the permission bits alone.
    s[0] = m.type == lzh::EntryType::Directory ? 'd'
           : m.type == lzh::EntryType::Symlink ? 'l'
                                               : '-';
    const char* letters = "rwxrwxrwx";
    // The mask moves from the owner's read bit down to the others' execute bit: mode 0644 matches
    // at i = 0, 1, 3 and 6, giving "rw-r--r--" after the kind.
    for (int i = 0; i < 9; ++i)
        if (mode & (0400u >> i)) s[1 + i] = letters[i];
    // These marks overwrite the execute places, so they must follow the loop. 04755 shows "rws"
    // for the owner and 04644 shows "rwS": the capital says that execute itself is off.
    if (mode & 04000) s[3] = (mode & 0100) ? 's' : 'S';
    if (mode & 02000) s[6] = (mode & 0010) ? 's' : 'S';
    if (mode & 01000) s[9] = (mode & 0001) ? 't' : 'T';
    return s;
}

std::string systemName(uint8_t id) {
    switch (id) {
        case 'M':
            return "MS-DOS";
        case '2':
            return "OS/2";
        case '9':
            return "OS-9";
        case 'K':
            return "OS-9/68K";
        case '3':
            return "OS/386";
        case 'H':
            return "Human68K";
        case 'A':
            return "Amiga";
        case 'J':
            return "Java";
        case 'w':
            return "Win95";
        case 'U':
            return "UNIX";
        case ' ':
            return "LHark";
        case 'C':
            return "CP/M";
        case 'F':
            return "FLEX";
        case 'm':
            return "Mac";
        case 'R':
            return "Runser";
        case 'T':
            return "TownsOS";
        case 'a':
            return "Atari";
        case 'X':
            return "XOSK";
        case 'W':
            return "WinNT";
        case 0:
            return "generic";
    }
    // An id without a name is shown as its byte, so 0x7A gives "0x7A".
    char unknown[8];
    std::snprintf(unknown, sizeof unknown, "0x%02X", id);
    return unknown;
}

std::string verboseLine(const lzh::Member& m) {
    // Blanks as wide as a formatted time, left in place when the member has no time or gmtime_r
    // cannot convert it.
    char when[32] = "                   ";
    if (m.mtime) {
        std::time_t t = static_cast<std::time_t>(*m.mtime);
        std::tm tm{};
        if (gmtime_r(&t, &tm)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    }
    char crc[8] = "----";
    // Folders and links keep the dashes even if their header carries a CRC.
    if (m.hasCrc && m.type == lzh::EntryType::File) std::snprintf(crc, sizeof crc, "%04X", m.crc);
    return "  " + permissions(m) + "  " + crc + "  " + std::to_string(m.level) + "  " +
           systemName(m.osId) + "  " + when + "  " + groupDigits(m.originalSize) + "  " +
           groupDigits(m.packedSize) + "  " + ratioText(m.originalSize, m.packedSize) + "  " +
           text::maskName(m.method) + "  " + listedName(m);
}

}  // namespace

int runVerboseList(const Options& o, ProgressTracker& progress, Report& report) {
    return runListing(
        o, progress, report,
        "  権限        CRC   レベル  OS  日時 (UTC)  元のサイズ  圧縮後  比率  方式  名前",
        verboseLine);
}

}  // namespace archiver
