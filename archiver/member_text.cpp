// member_text.cpp - report lines for members.
#include "archiver/member_text.h"

#include <cstdio>
#include <ctime>

#include "archiver/report.h"

namespace archiver {

// Turns a member's header into text: a report line, a row of a listing, the listing's headline, or
// a tab-separated row for programs. The lines for people pass names through text::maskName() and
// sizes through groupDigits(), while fieldRow() writes plain digits and hexadecimal names.
// listingLine() takes its last column from listedName(), which marks folders, links and cut data.
std::string memberLine(const lzh::Member& m) {
    if (m.type == lzh::EntryType::Directory)
        return "  " + text::maskName(m.path) + "/  (フォルダー)";
    if (m.type == lzh::EntryType::Symlink)
        return "  " + text::maskName(m.path) + " -> " + text::maskName(m.linkTarget) + "  (リンク)";
    return "  " + text::maskName(m.path) + "  " + groupDigits(m.originalSize) + " → " +
           groupDigits(m.packedSize) + " (" + ratioText(m.originalSize, m.packedSize) + ") " +
           text::maskName(m.method);
}

std::string listingLine(const lzh::Member& m) {
    // Blanks as wide as "2024-01-31 12:34" keep the columns aligned when the member has no time or
    // localtime_r() fails.
    char when[32] = "                ";
    if (m.mtime) {
        std::time_t t = static_cast<std::time_t>(*m.mtime);
        std::tm tm{};
        if (localtime_r(&t, &tm)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &tm);
    }
    return std::string("  ") + when + "  " + groupDigits(m.originalSize) + "  " +
           groupDigits(m.packedSize) + "  " + ratioText(m.originalSize, m.packedSize) + "  " +
           text::maskName(m.method) + "  " + listedName(m);
}

std::string listedName(const lzh::Member& m) {
    std::string name = text::maskName(m.path);
    // The "/" and the arrow are added after masking, so they reach the output unchanged.
    if (m.type == lzh::EntryType::Directory) name += "/";
    if (m.type == lzh::EntryType::Symlink) name += " -> " + text::maskName(m.linkTarget);
    if (m.dataCutShort) name += "  (書庫がこの項目のデータの途中で切れています)";
    return name;
}

std::string listingHeadline(const std::string& archiveName, const MemberTotals& totals,
                            bool selfExtracting) {
    // The ratio is taken from the sums, not averaged over members: 100 → 50 and 900 → 90 count as
    // 140 of 1000.
    return "書庫 " + text::maskName(archiveName) + ": " + std::to_string(totals.count) + " 件  " +
           groupDigits(totals.original) + " バイト → " + groupDigits(totals.packed) + " バイト (" +
           ratioText(totals.original, totals.packed) + ")" +
           (selfExtracting ? "  (自己解凍ファイル)" : "");
}

namespace {

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, because a byte from 0x80 up held in a signed char would index before the table;
    // 0xe3 gives digits 14 and 3, "e3".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

}  // namespace

// --list-fields: what a header holds, for a program to lay out as it likes. Names
// in hexadecimal, so that no byte of theirs can break a row.
std::string fieldRow(const lzh::Member& m, lzh::NameForm names) {
    const char kind = m.type == lzh::EntryType::Directory ? 'd'
                      : m.type == lzh::EntryType::Symlink ? 'l'
                                                          : 'f';
    // An absent value becomes "-", which keeps it apart from a real 0. Every value is widened to
    // long long, so each format passed in needs the ll length: a mode of 33188 with "%llo" reads
    // "100644".
    auto opt = [](const auto& v, const char* format) {
        if (!v) return std::string("-");
        char b[32];
        std::snprintf(b, sizeof b, format, static_cast<long long>(*v));
        return std::string(b);
    };
    char fixed[160];
    // The strings behind these c_str() pointers are temporaries that live until the full
    // expression ends, so they must be made inside the call itself.
    std::snprintf(fixed, sizeof fixed, "%c\t%s\t%llu\t%llu\t%s\t%u\t%u\t%s\t%s\t%s\t%s\t%u", kind,
                  text::maskName(m.method).c_str(), static_cast<unsigned long long>(m.originalSize),
                  static_cast<unsigned long long>(m.packedSize),
                  m.hasCrc ? opt(std::optional<long long>(m.crc), "%04llx").c_str() : "-",
                  unsigned{m.level}, unsigned{m.osId}, opt(m.mtime, "%lld").c_str(),
                  opt(m.unixMode, "%llo").c_str(), opt(m.uid, "%lld").c_str(),
                  opt(m.gid, "%lld").c_str(), unsigned{m.dosAttributes});
    // The names are appended outside the fixed buffer, since their length has no bound there and
    // hexadecimal doubles it.
    return std::string(fixed) + "\t" + hex(lzh::encodeNameAs(m.path, names).bytes) + "\t" +
           hex(lzh::encodeNameAs(m.linkTarget, names).bytes);
}

}  // namespace archiver
