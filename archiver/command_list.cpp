// command_list.cpp - `l`: the members (or the chosen ones) with their sizes,
// ratio, method and time; of a damaged archive, every one that can be read.
#include <cstdio>

#include "archiver/archive_open.h"
#include "archiver/command_failure.h"
#include "archiver/commands.h"
#include "archiver/damage_report.h"
#include "archiver/member_selection.h"
#include "archiver/member_text.h"

namespace archiver {
namespace {

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// --list-fields: what a header holds, for a program to lay out as it likes. Names
// in hexadecimal, so that no byte of theirs can break a row.
std::string fieldRow(const lzh::Member& m) {
    const char kind = m.type == lzh::EntryType::Directory ? 'd'
                      : m.type == lzh::EntryType::Symlink ? 'l'
                                                          : 'f';
    auto opt = [](const auto& v, const char* format) {
        if (!v) return std::string("-");
        char b[32];
        std::snprintf(b, sizeof b, format, static_cast<long long>(*v));
        return std::string(b);
    };
    char fixed[160];
    std::snprintf(fixed, sizeof fixed, "%c\t%s\t%llu\t%llu\t%s\t%u\t%u\t%s\t%s\t%s\t%s\t%u", kind,
                  text::maskName(m.method).c_str(), static_cast<unsigned long long>(m.originalSize),
                  static_cast<unsigned long long>(m.packedSize),
                  m.hasCrc ? opt(std::optional<long long>(m.crc), "%04llx").c_str() : "-",
                  unsigned{m.level}, unsigned{m.osId}, opt(m.mtime, "%lld").c_str(),
                  opt(m.unixMode, "%llo").c_str(), opt(m.uid, "%lld").c_str(),
                  opt(m.gid, "%lld").c_str(), unsigned{m.dosAttributes});
    return std::string(fixed) + "\t" + hex(m.path) + "\t" + hex(m.linkTarget);
}

}  // namespace

// Each member's line as its header is read, the headline with their count
// and sizes above them at the end: one member is held at a time.
int runListing(const Options& o, ProgressTracker& progress, Report& report, const char* columns,
               std::string (*line)(const lzh::Member&)) {
    const std::string archiveName = o.paths[0];
    OpenedArchive opened = openArchive(archiveName, salvagingRead(o));
    MemberSelection selection({o.paths.begin() + 1, o.paths.end()});
    if (o.listFields) {
        const ArchiveDamage damage =
            readEachMember(opened.reader, archiveName, progress, [&](const lzh::Member& m) {
                if (selection.choose(m.path)) report.line(fieldRow(m));
            });
        requireEveryName(selection);
        if (damage.stop) return codeForError(*damage.stop);
        return damage.damaged() ? UNLHA_ERR_BAD_ARCHIVE : UNLHA_OK;
    }
    ReportPart& lines = report.part();
    MemberTotals totals;
    const ArchiveDamage damage =
        readEachMember(opened.reader, archiveName, progress, [&](const lzh::Member& m) {
            if (!selection.choose(m.path)) return;
            totals.add(m);
            lines.line(line(m));
        });
    requireEveryName(selection);
    report.line(listingHeadline(archiveName, totals, opened.selfExtracting()));
    // Before the members, so that a short buffer still says it.
    reportDamage(damage.damage, report);
    if (damage.stop) reportStop(*damage.stop, report);
    report.line(columns);
    if (damage.stop) return codeForError(*damage.stop);
    return damage.damaged() ? UNLHA_ERR_BAD_ARCHIVE : UNLHA_OK;
}

int runList(const Options& o, ProgressTracker& progress, Report& report) {
    return runListing(o, progress, report,
                      "  日時              元のサイズ  圧縮後  比率  方式  名前", listingLine);
}

}  // namespace archiver
