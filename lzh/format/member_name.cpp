// member_name.cpp - from the stored name to the path, the type and the link.
#include "lzh/format/member_name.h"

#include <algorithm>
#include <string_view>

#include "lzh/format/name_guess.h"
#include "lzh/format/unix_mode.h"

namespace lzh {
namespace {

constexpr uint8_t kDosDirectory = 0x10;
constexpr uint8_t kUnix = 'U';
constexpr uint8_t kMsDos = 'M';
constexpr uint8_t kNoSystem = 0;
constexpr uint8_t kAtari = 'a';
constexpr uint8_t kLhark = ' ';
constexpr uint8_t kOs2 = '2';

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
// volume path; like every other reader, the name is taken relative, and as
// tar takes "../x", a climb before any named component goes too. "."
// components go; ".." after a name stays for safe_path.h to refuse.
std::string relativePath(const std::string& path, bool drives, Member& m) {
    std::string_view rest(path);
    if (drives && rest.size() >= 2 && rest[1] == ':' &&
        ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
        rest.remove_prefix(2);
        m.madeRelative = true;
    }
    if (!rest.empty() && rest.front() == '/') m.madeRelative = true;
    std::string out;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == ".." && out.empty()) {
            m.parentsDropped = true;
            continue;
        }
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

// One part of the stored name, in `e`; a CAP form whose bytes `e` reads is
// taken as those bytes.
std::string decodePart(const std::string& raw, bool backslash, NameEncoding e) {
    if (e != NameEncoding::Auto)
        if (auto bytes = capUnescaped(raw); bytes && decodeNameAs(*bytes, e))
            return decodeLegacyPath(*bytes, backslash, e);
    return decodeLegacyPath(raw, backslash, e);
}

}  // namespace

std::string nameEvidence(const Member& m) {
    auto part = [](const std::string& raw) {
        auto bytes = capUnescaped(raw);
        // An escape that no encoding reads was a ":" and two letters, not CAP.
        return bytes && guessNameEncoding(*bytes) != NameEncoding::Auto ? *bytes : raw;
    };
    return joinPath(part(m.stored.dir), part(m.stored.name));
}

void decodeMemberName(Member& m, NameEncoding e) {
    const StoredNameBytes& s = m.stored;
    m.rawPath = joinPath(s.dir, s.name);
    m.type = EntryType::File;
    m.linkTarget.clear();
    m.madeRelative = false;
    m.parentsDropped = false;
    if (e == NameEncoding::Auto) e = guessNameEncoding(nameEvidence(m), m.osId);

    const bool backslash = backslashSeparates(m);
    std::string name, dir;
    m.unicodeName = s.utf16Name || s.utf16Dir;
    if (m.unicodeName) {
        name = s.utf16Name ? decodeUtf16Name(*s.utf16Name) : decodePart(s.name, backslash, e);
        dir = s.utf16Dir ? decodeUtf16Name(*s.utf16Dir) : decodePart(s.dir, backslash, e);
        if (backslash) {
            std::replace(name.begin(), name.end(), '\\', '/');
            std::replace(dir.begin(), dir.end(), '\\', '/');
        }
    } else {
        name = decodePart(s.name, backslash, e);
        dir = decodePart(s.dir, backslash, e);
    }
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    std::string path = joinPath(dir, name);
    // A folder given as a path with nothing after its last separator.
    bool trailingSeparator =
        (!path.empty() && path.back() == '/') || (name.empty() && !dir.empty());
    while (!path.empty() && path.back() == '/') path.pop_back();

    bool isLink = m.unixMode && (*m.unixMode & kUnixTypeMask) == kUnixSymlink;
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
    } else if (m.unixMode && (*m.unixMode & kUnixTypeMask) == kUnixDirectory &&
               m.originalSize == 0) {
        m.type = EntryType::Directory;
    }
    m.path = relativePath(path, backslash, m);
    lowerAllCapitalName(m);
}

}  // namespace lzh
