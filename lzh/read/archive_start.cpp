// archive_start.cpp - candidate headers, and the chains of members that follow them.
//
// A candidate must look like a method id at offset 2 and then parse as a whole
// header (checksum or CRC included). Stubs may carry small archives of their
// own (LhASfx keeps its usage text so), so the candidate whose chain of members
// runs to the end of the file wins; the first valid one is the fallback.
// Chains from different candidates soon meet (every member of an archive is a
// candidate), so what each position leads to is remembered: without that, a
// damaged archive whose chain never reaches the end costs a walk per member.
#include "lzh/read/archive_start.h"

#include <algorithm>
#include <map>
#include <vector>

#include "lzh/format/header_levels.h"
#include "lzh/format/header_reader.h"
#include "lzh/format/method_table.h"

namespace lzh {
namespace {

// Where stubs end in practice (lhasa looks as far); a larger stub needs a trailer.
constexpr size_t kScanBytes = 256 * 1024;
// Bytes after the end mark that still count as "the archive ends the file"
// (transfer padding).
constexpr uint64_t kTrailingSlack = 1024;
// The position of the level byte in every header level.
constexpr size_t kLevelOffset = 20;
constexpr uint8_t kHighestLevel = 3;

bool looksLikeMethod(const uint8_t* m) {
    return m[0] == '-' && m[4] == '-' && (m[1] == 'l' || m[1] == 'p');
}

class ChainWalker {
  public:
    explicit ChainWalker(SeekableSource& in) : in_(in) {}

    struct Position {
        bool candidate = false;   // a whole header whose data fits, of a known method
        bool reachesEnd = false;  // its chain of members ends the file
    };

    // Reads each header at most once, however many chains pass through it.
    Position at(uint64_t start) {
        std::vector<uint64_t> walked;
        std::vector<bool> candidates;
        bool reachesEnd = false;
        for (uint64_t pos = start;;) {
            if (auto k = known_.find(pos); k != known_.end()) {
                reachesEnd = k->second.reachesEnd;
                break;
            }
            walked.push_back(pos);
            candidates.push_back(false);
            if (pos > in_.size() || !in_.seek(pos)) break;
            auto m = readMemberHeader(in_);
            if (!m) break;
            if (!*m) {
                reachesEnd = in_.size() - std::min(in_.tell(), in_.size()) <= kTrailingSlack;
                break;
            }
            const Member& mem = **m;
            if (mem.packedSize > in_.size()) break;
            candidates.back() = mem.dataOffset() + mem.packedSize <= in_.size() &&
                                methodFromId(mem.method).has_value();
            pos = mem.dataOffset() + mem.packedSize;
            if (pos <= walked.back()) break;  // a chain only moves forward
        }
        for (size_t i = 0; i < walked.size(); ++i)
            known_[walked[i]] = Position{candidates[i], reachesEnd};
        return known_[start];
    }

  private:
    SeekableSource& in_;
    // A tree, which the stub carries anyway; a hash table would add 3.6 KiB to it.
    std::map<uint64_t, Position> known_;
};

constexpr std::string_view kProgramMagic[] = {
    {"\x7F"
     "ELF"},
    {"MZ"},
    {"ZM"},
    {std::string_view("\0\0\x03\xF3", 4)},  // Amiga HUNK_HEADER
    {"\x60\x1A"},                           // Atari TOS (GEMDOS)
    {"HU"},                                 // X68000 .x
    {"\x4A\xFC"},                           // OS-9 module
    {"\xFE\xED\xFA\xCE"},
    {"\xFE\xED\xFA\xCF"},
    {"\xCE\xFA\xED\xFE"},
    {"\xCF\xFA\xED\xFE"},
    {"\xCA\xFE\xBA\xBE"},  // Mach-O, fat Mach-O
    {"#!"},
};

bool endsWithComIgnoringCase(std::string_view name) {
    if (name.size() < 4) return false;
    std::string_view ext = name.substr(name.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return ext[0] == '.' && lower(ext[1]) == 'c' && lower(ext[2]) == 'o' && lower(ext[3]) == 'm';
}

}  // namespace

bool prefixIsProgram(SeekableSource& in, uint64_t start, std::string_view fileName) {
    if (start == 0) return false;
    if (endsWithComIgnoringCase(fileName)) return true;
    uint8_t head[4] = {};
    if (!in.seek(0)) return false;
    auto got = readFully(in, head, static_cast<size_t>(std::min<uint64_t>(sizeof head, start)));
    if (!got) return false;
    const std::string_view have(reinterpret_cast<const char*>(head), *got);
    for (std::string_view magic : kProgramMagic)
        if (have.substr(0, magic.size()) == magic) return true;
    return false;
}

std::optional<uint64_t> findArchiveStart(SeekableSource& in) {
    uint64_t limit = std::min<uint64_t>(in.size(), kScanBytes);
    std::vector<uint8_t> buf(static_cast<size_t>(limit));
    if (auto s = in.seek(0); !s) return std::nullopt;
    auto got = readFully(in, buf.data(), buf.size());
    if (!got) return std::nullopt;
    buf.resize(*got);
    ChainWalker chains(in);
    std::optional<uint64_t> firstValid;
    for (size_t off = 0; off + kHeadBytes <= buf.size(); ++off) {
        const uint8_t* p = buf.data() + off;
        if (!looksLikeMethod(p + 2) || p[kLevelOffset] > kHighestLevel) continue;
        ChainWalker::Position at = chains.at(off);
        if (!at.candidate) continue;
        if (!firstValid) firstValid = off;
        if (at.reachesEnd) return off;
    }
    return firstValid;
}

}  // namespace lzh
