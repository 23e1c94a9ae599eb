// commands.h - one function per command of the language, each in its own
// file, each named in its row of the command table (command_table.cpp).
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
int runUpdate(const Options& options, ProgressTracker& progress, Report& report);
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

// What `a` and `u` share: the named files into a new or existing archive.
// `filter`, when given, takes out of the collection what is not to be stored,
// seeing the archive's members, and returns how many it took.
struct Collection;
using CollectionFilter = size_t (*)(Collection& collection, const std::vector<lzh::Member>& stored);
int runAdding(const Options& options, ProgressTracker& progress, Report& report,
              CollectionFilter filter);

}  // namespace archiver
