// member_text.cpp - report lines for members.
#include "archiver/member_text.h"

#include <ctime>

#include "archiver/report.h"

namespace archiver {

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
    if (m.type == lzh::EntryType::Directory) name += "/";
    if (m.type == lzh::EntryType::Symlink) name += " -> " + text::maskName(m.linkTarget);
    if (m.dataCutShort) name += "  (書庫がこの項目のデータの途中で切れています)";
    return name;
}

std::string listingHeadline(const std::string& archiveName, const MemberTotals& totals,
                            bool selfExtracting) {
    return "書庫 " + text::maskName(archiveName) + ": " + std::to_string(totals.count) + " 件  " +
           groupDigits(totals.original) + " バイト → " + groupDigits(totals.packed) + " バイト (" +
           ratioText(totals.original, totals.packed) + ")" +
           (selfExtracting ? "  (自己解凍ファイル)" : "");
}

}  // namespace archiver
