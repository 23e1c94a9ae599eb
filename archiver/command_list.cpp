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

// Each member's line as its header is read, the headline with their count
// and sizes above them at the end: one member is held at a time.
int runListing(const Options& o, ProgressTracker& progress, Report& report, const char* columns,
               std::string (*line)(const lzh::Member&)) {
    const std::string archiveName = o.paths[0];
    OpenedArchive opened = openArchive(o, salvagingRead(o));
    MemberSelection selection({o.paths.begin() + 1, o.paths.end()});
    if (o.listFields) {
        const ArchiveDamage damage =
            readEachMember(opened.reader, archiveName, progress, [&](const lzh::Member& m) {
                if (selection.choose(m.path)) report.line(fieldRow(m, o.systemNames));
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
