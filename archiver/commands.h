// commands.h - one function per command of the language.
//
// Each carries out a parsed command, writes its Japanese report and returns the
// result code; a failure that stops the command is thrown as CommandFailure
// after everything it wrote has been removed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "archiver/options.h"
#include "archiver/progress_tracker.h"
#include "archiver/report.h"
#include "lzh/format/member.h"

namespace archiver {

int runAdd(const Options& options, ProgressTracker& progress, Report& report);
int runSelfExtract(const Options& options, ProgressTracker& progress, Report& report);
int runExtract(const Options& options, ProgressTracker& progress, Report& report);
int runList(const Options& options, ProgressTracker& progress, Report& report);
int runTest(const Options& options, ProgressTracker& progress, Report& report);
int runVerboseList(const Options& options, ProgressTracker& progress, Report& report);
int runPrint(const Options& options, ProgressTracker& progress, Report& report);
int runDelete(const Options& options, ProgressTracker& progress, Report& report);

// What `l` and `v` share: the chosen members (all when none is named) under the
// archive's headline and the `columns` line, one `line` each.
int runListing(const Options& options, ProgressTracker& progress, Report& report,
               const char* columns, std::string (*line)(const lzh::Member&));

// `u`: leaves out of `collection` every file whose member in the archive is at
// least as new (by modification time); folders and links go the same way.
// Returns how many were left out.
struct Collection;
size_t keepOnlyNewer(Collection& collection, const std::vector<lzh::Member>& stored);

}  // namespace archiver
