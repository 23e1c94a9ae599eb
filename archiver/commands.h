// commands.h - one function per command of the language.
//
// Each carries out a parsed command, writes its Japanese report and returns the
// result code; a failure that stops the command is thrown as CommandFailure
// after everything it wrote has been removed.
#pragma once

#include "archiver/options.h"
#include "archiver/progress_tracker.h"
#include "archiver/report.h"

namespace archiver {

int runAdd(const Options& options, ProgressTracker& progress, Report& report);
int runSelfExtract(const Options& options, ProgressTracker& progress, Report& report);
int runExtract(const Options& options, ProgressTracker& progress, Report& report);
int runList(const Options& options, ProgressTracker& progress, Report& report);
int runTest(const Options& options, ProgressTracker& progress, Report& report);

}  // namespace archiver
