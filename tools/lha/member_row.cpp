// member_row.cpp - the library's rows of fields back into members.
#include "member_row.h"

#include <charconv>

namespace lha_tool {
namespace {

// Rebuilds members from a report of one line per member with tab-separated fields. parseMemberRows
// splits the report into lines and the lines into fields, as views into the caller's text, then
// converts each field; a line is dropped whole as soon as one field fails. Names and link targets
// arrive as hex digits, so a tab or newline inside one cannot upset the splitting.
std::vector<std::string_view> split(std::string_view line, char sep) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    for (;;) {
        size_t end = line.find(sep, i);
        parts.push_back(line.substr(i, end == std::string_view::npos ? end : end - i));
        if (end == std::string_view::npos) return parts;
        i = end + 1;
    }
}

// The whole field must be consumed and fit T, so "12x", an empty field or a five-digit hex CRC
// such as 12345 fails.
template <typename T>
bool number(std::string_view s, T& out, int base = 10) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && end == s.data() + s.size();
}

template <typename T>
bool optionalNumber(std::string_view s, std::optional<T>& out, int base = 10) {
    // A lone "-" means the value is absent: out stays empty and the row is still good.
    if (s == "-") return true;
    T v{};
    if (!number(s, v, base)) return false;
    out = v;
    return true;
}

bool unhex(std::string_view s, std::string& out) {
    // Two digits make one byte, so an odd length cannot be valid; "612f62" becomes "a/b".
    if (s.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        unsigned v = 0;
        if (!number(s.substr(i, 2), v, 16)) return false;
        out.push_back(static_cast<char>(v));
    }
    return true;
}

}  // namespace

std::vector<MemberRow> parseMemberRows(std::string_view report) {
    std::vector<MemberRow> rows;
    for (std::string_view line : split(report, '\n')) {
        const auto f = split(line, '\t');
        // The one-character checks here and below make f[0][0] and f[14][0] valid to read. The
        // fifteenth field, when present, is the outcome.
        if ((f.size() != 14 && f.size() != 15) || f[0].size() != 1) continue;
        if (f.size() == 15 && f[14].size() != 1) continue;
        MemberRow r;
        r.kind = f[0][0];
        r.method = f[1];
        if (number(f[2], r.size) && number(f[3], r.packed) && optionalNumber(f[4], r.crc, 16) &&
            number(f[5], r.level) && number(f[6], r.osId) && optionalNumber(f[7], r.mtime) &&
            optionalNumber(f[8], r.mode, 8) && optionalNumber(f[9], r.uid) &&
            optionalNumber(f[10], r.gid) && number(f[11], r.dosAttributes) &&
            unhex(f[12], r.name) && unhex(f[13], r.link)) {
            if (f.size() == 15) r.outcome = f[14][0];
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

}  // namespace lha_tool
