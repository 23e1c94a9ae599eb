// command_test.cpp - `t`: decode every member and check its CRC, writing nothing.
#include "archiver/archive_open.h"
#include "archiver/commands.h"
#include "archiver/extract_progress.h"
#include "archiver/extract_summary.h"

namespace archiver {

int runTest(const Options& o, ProgressTracker& progress, Report& report) {
    const std::string archiveName = o.paths[0];
    OpenedArchive opened = openArchive(o, salvagingRead(o));
    uint64_t total = 0;
    // The decoders report compressed bytes read.
    readEachMember(opened.reader, archiveName, progress,
                   [&](const lzh::Member& m) { total += m.packedSize; });
    progress.setTotal(total);
    progress.pump(true);
    lzh::ExtractOptions options;
    followProgress(options, progress);
    ExtractSummary summary(true, report);
    options.onResult = [&](lzh::EntryResult&& e) { summary.add(e); };
    lzh::ExtractReport r = lzh::testArchive(opened.reader, options);
    progress.pump(true);
    return summary.finish(r, archiveName, {});
}

}  // namespace archiver
