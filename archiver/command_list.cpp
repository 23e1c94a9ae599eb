// command_list.cpp - `l`: the members (or the chosen ones) with their sizes,
// ratio, method and time.
#include "archiver/archive_open.h"
#include "archiver/commands.h"
#include "archiver/member_selection.h"
#include "archiver/member_text.h"

namespace archiver {

int runList(const Options& o, ProgressTracker& progress, Report& report) {
    const std::string archiveName = o.paths[0];
    OpenedArchive opened = openArchive(archiveName);
    MemberSelection selection({o.paths.begin() + 1, o.paths.end()});
    const std::vector<lzh::Member> members =
        chooseMembers(readAllMembers(opened.reader, archiveName, progress), selection);
    report.line(listingHeadline(archiveName, members, opened.selfExtracting()));
    report.line("  日時              元のサイズ  圧縮後  比率  方式  名前");
    for (const auto& m : members) report.line(listingLine(m));
    return UNLHA_OK;
}

}  // namespace archiver
