// command_table.h - every command of the language, one row each: its letters,
// what the parser accepts for it, the function that runs it and what the report
// says a failure left behind.
//
// The parser (command_line.cpp) and the dispatch (run_command.cpp) read only
// the row, so a new command is its own file, its run function in commands.h and
// one row in command_table.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "archiver/options.h"
#include "archiver/progress_tracker.h"
#include "archiver/report.h"

namespace archiver {

// What a failed command leaves behind, in the user's terms ("" for a command
// that writes nothing: the error says it all).
struct Consequence {
    const char* none;            // when no archive of that name was there before
    const char* kept = nullptr;  // a command that rewrites an archive: the earlier one stays

    const char* words(bool earlierArchive) const noexcept {
        return earlierArchive && kept ? kept : none;
    }
};

struct Command {
    std::string_view letters;  // each of them names the command ("ex": e and x)
    size_t minPaths;           // the archive included
    size_t maxPaths;           // SIZE_MAX: no limit
    // The refusal when fewer than minPaths are given; the archive's own
    // refusal covers a command that needs the archive alone.
    const char* tooFew;
    bool takesDestination;  // -w=DIR, or a second word ending in "/"; the others drop -w=
    // Carries out the command and writes its report (commands.h).
    int (*run)(const Options& options, ProgressTracker& progress, Report& report);
    Consequence failure;
};

// The command the first word names; nullptr for none.
const Command* commandNamed(char letter) noexcept;

}  // namespace archiver
