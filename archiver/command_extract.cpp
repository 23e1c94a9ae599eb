// command_extract.cpp - `e`: every member (or the chosen ones) below a folder.
//
// The safety rules are the engine's (extractor.h): nothing outside the folder,
// no file overwritten unless -f (kept and reported, result UNLHA_ERR_KEPT),
// every CRC checked. All headers are read before the folder is created, so an archive
// that is not one leaves nothing behind; a damaged one gives every member it can.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "archiver/archive_open.h"
#include "archiver/command_failure.h"
#include "archiver/commands.h"
#include "archiver/extract_progress.h"
#include "archiver/extract_summary.h"
#include "archiver/member_selection.h"
#include "archiver/member_text.h"
#include "lzh/common/text_sink.h"

namespace archiver {
namespace fs = std::filesystem;
namespace {

void prepareDestination(std::string dest) {
    // "dir/" names the folder itself; without the slash a plain file there is
    // reported as such rather than as "not a directory" from deep inside.
    while (dest.size() > 1 && dest.back() == '/') dest.pop_back();
    struct stat st {};
    if (::stat(dest.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            throw CommandFailure(UNLHA_ERR_IO, "展開先がフォルダーではありません", dest);
        return;
    }
    // Only the last level is made: a mistyped parent is an error, not a new tree.
    if (::mkdir(dest.c_str(), 0777) != 0) {
        if (errno == ENOENT)
            throw CommandFailure(UNLHA_ERR_NOT_FOUND, "展開先のフォルダーの親がありません", dest);
        throw failureFromError(lzh::ioError(lzh::IoStep::Mkdir, errno), dest);
    }
}

char outcomeLetter(lzh::EntryOutcome outcome) {
    switch (outcome) {
        case lzh::EntryOutcome::Extracted:
            return 'x';
        case lzh::EntryOutcome::KeptExisting:
            return 'k';
        case lzh::EntryOutcome::Refused:
            return 'r';
        case lzh::EntryOutcome::Unsupported:
            return 'u';
        case lzh::EntryOutcome::Failed:
            break;
    }
    return 'f';
}

// --list-fields: each member's row of fields and what became of it, so that a
// program reading the archive from a pipe learns both in one pass. The rows
// wait from the member's start to its result, which come in the same order.
class RowsOfResults {
  public:
    explicit RowsOfResults(ReportPart& part) : part_(part) {}
    void started(const lzh::Member& m) { waiting_.push_back(fieldRow(m)); }
    void result(const lzh::EntryResult& e) {
        if (waiting_.empty()) return;
        part_.line(waiting_.front() + "\t" + outcomeLetter(e.outcome));
        waiting_.pop_front();
    }

  private:
    ReportPart& part_;
    std::deque<std::string> waiting_;
};

}  // namespace

int runExtract(const Options& o, ProgressTracker& progress, Report& report) {
    const std::string archiveName = o.paths[0];
    const std::string destName = o.destination.empty() ? std::string(".") : o.destination;
    MemberSelection selection({o.paths.begin() + 1, o.paths.end()});

    OpenedArchive opened = openArchive(o, salvagingRead(o));
    uint64_t total = 0;  // the decoders report compressed bytes read
    bool wholeChosen = false;
    const ArchiveDamage damage =
        readEachMember(opened.reader, archiveName, progress, [&](const lzh::Member& m) {
            if (!selection.choose(m.path)) return;
            total += m.packedSize;
            wholeChosen = wholeChosen || !m.dataCutShort;
        });
    requireEveryName(selection);
    // Members whose data the archive cuts short would leave only an empty folder.
    if (damage.stop && !wholeChosen) throw unreadableArchive(*damage.stop, archiveName);

    prepareDestination(destName);
    progress.setTotal(total);
    progress.pump(true);

    lzh::ExtractOptions options;
    options.overwrite = o.overwrite;
    if (o.text != lzh::TextForm::Binary)
        options.filter = [form =
                              o.text](lzh::ByteSink& file) -> std::unique_ptr<lzh::FinishingSink> {
            return std::make_unique<lzh::TextSink>(file, form, lzh::TextWay::OutOfArchive);
        };
    if (!selection.everything())
        options.select = [&](const lzh::Member& m) { return selection.choose(m.path); };
    followProgress(options, progress);
    ExtractSummary summary(false, report);
    options.onResult = [&](lzh::EntryResult&& e) { summary.add(e); };
    std::optional<RowsOfResults> rows;
    if (o.listFields) {
        rows.emplace(report.part());
        options.onMember = [&rows, next = std::move(options.onMember)](const lzh::Member& m) {
            rows->started(m);
            return !next || next(m);
        };
        options.onResult = [&](lzh::EntryResult&& e) {
            rows->result(e);
            summary.add(e);
        };
    }
    lzh::ExtractReport r = lzh::extractArchive(opened.reader, destName, options);
    progress.pump(true);
    return summary.finish(r, archiveName, destName);
}

}  // namespace archiver
