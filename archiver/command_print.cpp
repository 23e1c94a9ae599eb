// command_print.cpp - `p`: the chosen members' data, one after another, on the
// standard output of the calling process (file descriptor 1), as lha prints
// them; folders and links have none. The report says what was written.
//
// The bytes go out as they are decoded: a member whose CRC turns out wrong has
// already been written when the check fails, so the result says so
// (UNLHA_ERR_BAD_ARCHIVE) and nothing after it is printed.
#include <unistd.h>

#include "archiver/archive_open.h"
#include "archiver/command_failure.h"
#include "archiver/commands.h"
#include "archiver/member_selection.h"
#include "archiver/member_text.h"
#include "lzh/common/byte_io.h"
#include "lzh/format/method_table.h"
#include "lzh/os/fd_sink.h"

namespace archiver {
namespace {

bool decodable(const lzh::Member& m) { return lzh::methodRow(m.method) != nullptr; }

}  // namespace

int runPrint(const Options& o, ProgressTracker& progress, Report& report) {
    const std::string archiveName = o.paths[0];
    OpenedArchive opened = openArchive(o, readOptions(o));
    MemberSelection selection({o.paths.begin() + 1, o.paths.end()});
    std::vector<lzh::Member> files;
    uint64_t total = 0;
    for (const lzh::Member& m :
         chooseMembers(readAllMembers(opened.reader, archiveName, progress), selection)) {
        if (m.type != lzh::EntryType::File) continue;
        if (!decodable(m))
            throw CommandFailure(UNLHA_ERR_UNSUPPORTED, "対応していない圧縮方式です", m.path,
                                 m.method);
        files.push_back(m);
        total += m.packedSize;
    }
    progress.setTotal(total);
    progress.pump(true);

    lzh::FdSink out(STDOUT_FILENO);
    uint64_t bytes = 0;
    for (const lzh::Member& m : files) {
        if (!progress.atMember(m.path)) throw cancelledFailure(archiveName);
        lzh::TextSink text(out, o.text, lzh::TextWay::OutOfArchive);
        lzh::Status s = opened.reader.decode(m, text, [&progress](uint64_t delta) {
            progress.add(delta);
            return progress.pump();
        });
        if (s) s = text.finish();
        if (s) s = out.flush();
        if (!s)
            throw failureFromError(
                s.error(), s.error().kind == lzh::ErrorKind::Io ? std::string("標準出力") : m.path);
        bytes += m.originalSize;
    }
    progress.pump(true);

    report.line("書庫 " + text::maskName(archiveName) + " から " + std::to_string(files.size()) +
                " 件 (" + groupDigits(bytes) + " バイト) を標準出力に書き出しました。");
    for (const auto& m : files) report.line(memberLine(m));
    return UNLHA_OK;
}

}  // namespace archiver
