// command_list.cpp - `l`: the members with their sizes, ratio, method and time.
#include "archiver/archive_open.h"
#include "archiver/commands.h"
#include "archiver/member_text.h"

namespace archiver {

int runList(const Options& o, ProgressTracker& progress, Report& report) {
    const std::string archiveName = o.paths[0];
    OpenedArchive opened = openArchive(archiveName);
    std::vector<lzh::Member> members = readAllMembers(opened.reader, archiveName, progress);
    uint64_t original = 0, packed = 0;
    for (const auto& m : members) {
        original += m.originalSize;
        packed += m.packedSize;
    }
    report.line("書庫 " + text::maskName(archiveName) + ": " + std::to_string(members.size()) +
                " 件  " + groupDigits(original) + " バイト → " + groupDigits(packed) + " バイト (" +
                ratioText(original, packed) + ")" +
                (opened.selfExtracting() ? "  (自己解凍ファイル)" : ""));
    report.line("  日時              元のサイズ  圧縮後  比率  方式  名前");
    for (const auto& m : members) report.line(listingLine(m));
    return UNLHA_OK;
}

}  // namespace archiver
