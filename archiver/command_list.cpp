// command_list.cpp - `l`: the members (or the chosen ones) with their sizes,
// ratio, method and time.
#include "archiver/archive_open.h"
#include "archiver/commands.h"
#include "archiver/member_selection.h"
#include "archiver/member_text.h"

namespace archiver {

int runListing(const Options& o, ProgressTracker& progress, Report& report, const char* columns,
               std::string (*line)(const lzh::Member&)) {
    const std::string archiveName = o.paths[0];
    OpenedArchive opened = openArchive(archiveName, readOptions(o));
    MemberSelection selection({o.paths.begin() + 1, o.paths.end()});
    const std::vector<lzh::Member> members =
        chooseMembers(readAllMembers(opened.reader, archiveName, progress), selection);
    report.line(listingHeadline(archiveName, members, opened.selfExtracting()));
    report.line(columns);
    for (const auto& m : members) report.line(line(m));
    return UNLHA_OK;
}

int runList(const Options& o, ProgressTracker& progress, Report& report) {
    return runListing(o, progress, report,
                      "  日時              元のサイズ  圧縮後  比率  方式  名前", listingLine);
}

}  // namespace archiver
