// command_list.cpp - `l`: the members (or the chosen ones) with their sizes,
// ratio, method and time; of a damaged archive, every one that can be read.
#include "archiver/archive_open.h"
#include "archiver/command_failure.h"
#include "archiver/commands.h"
#include "archiver/damage_report.h"
#include "archiver/member_selection.h"
#include "archiver/member_text.h"

namespace archiver {

int runListing(const Options& o, ProgressTracker& progress, Report& report, const char* columns,
               std::string (*line)(const lzh::Member&)) {
    const std::string archiveName = o.paths[0];
    OpenedArchive opened = openArchive(archiveName, salvagingRead(o));
    MemberSelection selection({o.paths.begin() + 1, o.paths.end()});
    const ArchiveContents contents = readContents(opened.reader, archiveName, progress);
    const std::vector<lzh::Member> members = chooseMembers(contents.members, selection);
    report.line(listingHeadline(archiveName, members, opened.selfExtracting()));
    // Before the members, so that a short buffer still says it.
    reportDamage(contents.damage, report);
    if (contents.stop) reportStop(*contents.stop, report);
    report.line(columns);
    for (const auto& m : members) report.line(line(m));
    if (contents.stop) return codeForError(*contents.stop);
    return contents.damaged() ? UNLHA_ERR_BAD_ARCHIVE : UNLHA_OK;
}

int runList(const Options& o, ProgressTracker& progress, Report& report) {
    return runListing(o, progress, report,
                      "  日時              元のサイズ  圧縮後  比率  方式  名前", listingLine);
}

}  // namespace archiver
