// header_writer.cpp - what all header levels share: names, times, modes, the
// extended-header chain, and the level dispatch.
#include "lzh/format/header_writer.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <initializer_list>
#include <optional>

#include "lzh/format/header_write_common.h"
#include "lzh/format/name_codec.h"

namespace lzh {
namespace detail {

// Turns a Member into header bytes. writeMemberHeader works on the member itself or, for a generic
// header, on an upper-cased copy without Unix facts; storedName checks, splits and encodes its
// path, and the writer for the chosen level gets both results. The other helpers supply the pieces
// such a writer needs: appendMemberExts collects typed records, writeExtChain links them by size,
// and dosDateTime packs a time. No state outlives a call, and bad input comes back as an Error
// inside Expected.
std::string StoredName::dirField() const {
    std::string s;
    for (const auto& d : dirs) {
        s += d;
        s.push_back('\xFF');
    }
    return s;
}

Expected<StoredName> storedName(const Member& m, bool utf16Always, NameForm names) {
    if (m.path.empty()) return invalidRequest(Fault::StoredNameEmpty, m.path, m.path);
    if (m.path.front() == '/') return invalidRequest(Fault::StoredNameAbsolute, m.path, m.path);
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t slash = m.path.find('/', start);
        // With no further slash the count is npos, so substr takes the rest. "a/b" gives "a" and
        // "b"; "a/" leaves an empty last part and is refused below.
        std::string part = m.path.substr(start, slash == std::string::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..")
            return invalidRequest(Fault::StoredNameBadPart, m.path, m.path);
        parts.push_back(std::move(part));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }

    StoredName n;
    std::string base;
    if (m.type == EntryType::Symlink) {
        // LHa for UNIX stores "name|target" as one path split at its last "/",
        // so a target's own folders go into the directory header: lhasa turns
        // a "/" inside ext 0x01 into "_".
        if (m.linkTarget.empty()) return invalidRequest(Fault::LinkWithoutTarget, m.path, m.path);
        // Every reader splits the whole path at its first "|" (lhasa at the
        // first byte 0x7C of the CP932 field), so one in the link's own path
        // would give another link back; one in the target is safe.
        for (const auto& p : parts)
            if (p.find('|') != std::string::npos ||
                encodeCp932Name(p).bytes.find('|') != std::string::npos)
                return invalidRequest(Fault::BarInLinkName, m.path, m.path);
        // Path "a/l" with target "x/y" gives "l|x/y": the directories become "a" and "l|x", and
        // the base name is "y".
        std::string joined = parts.back() + "|" + m.linkTarget;
        parts.pop_back();
        size_t s2 = 0;
        for (size_t slash; (slash = joined.find('/', s2)) != std::string::npos; s2 = slash + 1)
            parts.push_back(joined.substr(s2, slash - s2));
        base = joined.substr(s2);
    } else if (m.type != EntryType::Directory) {
        base = parts.back();
        parts.pop_back();
    }
    // For a directory, parts still holds every component and base is empty, so the whole path goes
    // into dirs.
    for (const auto& p : parts) n.dirs.push_back(encodeNameAs(p, names).bytes);
    n.name = encodeNameAs(base, names).bytes;

    n.utf16 = utf16Always || !isAscii(m.path) || !isAscii(m.linkTarget);
    if (n.utf16) {
        n.utf16Name = encodeUtf16Name(base, false);
        for (const auto& p : parts) {
            auto u = encodeUtf16Name(p, false);
            n.utf16Dir.insert(n.utf16Dir.end(), u.begin(), u.end());
            n.utf16Dir.push_back(0xFF);
            n.utf16Dir.push_back(0xFF);
        }
    }
    return n;
}

std::optional<uint16_t> storedUnixMode(const Member& m) {
    if (!m.unixMode) return std::nullopt;
    uint32_t perm = *m.unixMode & 07777;
    // The type bits come from the entry type alone and whatever unixMode held there is masked off:
    // a File with mode 0755 is stored as 0100755.
    uint32_t type = m.type == EntryType::Directory ? 0040000
                    : m.type == EntryType::Symlink ? 0120000
                                                   : 0100000;
    return static_cast<uint16_t>(type | perm);
}

void appendMemberExts(const Member& m, const StoredName& n, const PartIndex* parts,
                      std::vector<ExtHeader>& exts) {
    if (n.utf16) {
        // Directory entries have no base name; an empty 0x44 is not valid for
        // libarchive, which then takes the whole path from 0x45.
        if (!n.utf16Name.empty()) exts.push_back({0x44, n.utf16Name});
        if (!n.utf16Dir.empty()) exts.push_back({0x45, n.utf16Dir});
    }
    if (auto mode = storedUnixMode(m)) {
        exts.push_back(
            {0x50, {static_cast<uint8_t>(*mode & 0xFF), static_cast<uint8_t>(*mode >> 8)}});
    }
    // The record has two fixed 16-bit slots, group first, so it needs both ids; one above 65535
    // drops the whole record instead of being cut to its low bits.
    if (m.uid && m.gid && *m.uid <= 0xFFFF && *m.gid <= 0xFFFF) {
        exts.push_back({0x51,
                        {static_cast<uint8_t>(*m.gid & 0xFF), static_cast<uint8_t>(*m.gid >> 8),
                         static_cast<uint8_t>(*m.uid & 0xFF), static_cast<uint8_t>(*m.uid >> 8)}});
    }
    if (parts && !parts->empty()) exts.push_back({kPartIndexExtType, encodePartIndex(*parts)});
}

uint32_t dosDateTime(int64_t unixSeconds) {
    std::tm tm{};
    const auto t = static_cast<std::time_t>(unixSeconds);
    if (!localtime_r(&t, &tm)) return (1u << 5 | 1u) << 16;  // 1980-01-01
    int year = tm.tm_year + 1900;
    if (year < 1980) return (1u << 5 | 1u) << 16;
    if (year > 2107) {
        // 2107-12-31 23:59:58
        return static_cast<uint32_t>((127u << 9 | 12u << 5 | 31u) << 16 |
                                     (23u << 11 | 59u << 5 | 29u));
    }
    // 2024-03-05 packs as 44, 3 and 5 into 0x5865, and 12:34:57 as 12, 34 and 28 into 0x645C. The
    // range checks above keep the year offset within its 7 bits.
    uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    uint32_t time = static_cast<uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    return date << 16 | time;
}

Expected<size_t> writeExtChain(ByteBuilder& out, const std::vector<ExtHeader>& exts) {
    size_t crcAt = SIZE_MAX;
    for (const auto& e : exts) {
        // A size counts the type byte, the data and the 2-byte size that follows them, so a 0x50
        // header with 2 data bytes is announced as 5. Data may thus be at most 65532 bytes. On
        // failure, headers already appended stay in out.
        const size_t size = 1 + e.data.size() + 2;
        if (size > 0xFFFF) return invalidRequest(Fault::ExtHeaderTooLong);
        out.u16(static_cast<uint32_t>(size));
        out.u8(e.type);
        // Taken after the type byte, so it is the offset in out of the first data byte, where the
        // CRC can be patched once the rest of the header is known.
        if (e.type == 0x00) crcAt = out.size();
        out.bytes(e.data);
    }
    out.u16(0);
    return crcAt;
}

}  // namespace detail

Expected<std::vector<uint8_t>> writeMemberHeader(const Member& m, const HeaderOptions& options,
                                                 const PartIndex* parts) {
    if (m.method.size() != 5)
        return invalidRequest(Fault::MethodNameNotFiveBytes, m.path, m.method);
    // Declared out here because written may refer to it until the function returns.
    Member plain;
    if (options.generic) {
        plain = m;
        plain.unixMode.reset();
        plain.uid.reset();
        plain.gid.reset();
        for (std::string* s : {&plain.path, &plain.linkTarget})
            for (char& c : *s)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const Member& written = options.generic ? plain : m;
    auto name = detail::storedName(written, options.utf16Always && !options.generic, options.names);
    if (!name) return std::move(name).error();
    if (options.generic) {
        name->generic = true;
        // storedName turns utf16 on for a non-ASCII path even when not asked to, so it has to be
        // cleared afterwards; appendMemberExts then skips the UTF-16 names already built.
        name->utf16 = false;
    }
    switch (options.level) {
        case 0:
            return detail::writeLevel0Header(written, *name);
        case 1:
            return detail::writeLevel1Header(written, *name, parts);
        case 2:
            return detail::writeLevel2Header(written, *name, parts);
        default: {
            Error e = invalidRequest(Fault::LevelNotWritable, m.path);
            e.level = options.level;
            return e;
        }
    }
}

}  // namespace lzh
