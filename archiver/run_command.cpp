// run_command.cpp - runs the command its row names; the one place failures become reports.
#include "archiver/run_command.h"

#include <sys/stat.h>

#include <new>

#include "archiver/archive_open.h"
#include "archiver/command_failure.h"
#include "archiver/command_line.h"
#include "archiver/command_table.h"

namespace archiver {
namespace {

std::string failureReport(const CommandFailure& f, const char* after) {
    Report r;
    if (f.code() == UNLHA_ERR_CANCELLED) {
        r.line("中止しました。" + std::string(after));
    } else {
        r.line("エラー: " + f.message() +
               (f.file().empty() ? "" : ": " + text::maskName(f.file())));
        if (after[0] != '\0') r.line(after);
    }
    if (!f.detail().empty()) r.line("詳細: " + text::maskName(f.detail()));
    return r.text();
}

}  // namespace

CommandResult runCommand(const Options& options, UnlhaProgressFn cb, void* user) noexcept {
    CommandResult result;
    const Command& command = *options.command;
    bool earlierArchive = false;
    try {
        struct stat st {};
        earlierArchive = command.failure.kept != nullptr && !options.paths.empty() &&
                         ::lstat(withArchiveExtension(options.paths[0]).c_str(), &st) == 0;
        ProgressTracker progress(cb, user);
        // Before the archive is opened: whatever that costs, the caller hears at once.
        const std::string archive = options.paths.empty() ? std::string() : options.paths[0];
        progress.setCurrent(archive);
        if (!progress.pump(true)) throw cancelledFailure(archive);
        Report report;
        result.code = command.run(options, progress, report);
        // -q: a success says nothing; anything short of one is still reported.
        if (!(options.quiet && result.code == UNLHA_OK)) result.report = report.text();
    } catch (const CommandFailure& f) {
        result.code = f.code();
        try {
            result.report = failureReport(f, command.failure.words(earlierArchive));
        } catch (...) {
            result.report.clear();
        }
    } catch (const std::bad_alloc&) {
        result.code = UNLHA_ERR_INTERNAL;
        result.report.clear();
    } catch (const std::exception& e) {
        result.code = UNLHA_ERR_INTERNAL;
        try {
            result.report =
                "エラー: 内部エラーが起きました。\n詳細: " + text::maskName(e.what()) + "\n";
        } catch (...) {
            result.report.clear();
        }
    } catch (...) {
        result.code = UNLHA_ERR_INTERNAL;
        result.report.clear();
    }
    return result;
}

namespace {

CommandResult refused(const CommandFailure& f) noexcept {
    CommandResult r;
    r.code = f.code();
    try {
        r.report = failureReport(f, "何も実行していません。");
    } catch (...) {
    }
    return r;
}

}  // namespace

CommandResult runTokens(const std::vector<Token>& tokens, UnlhaProgressFn cb, void* user) noexcept {
    Options options;
    try {
        options = parseTokens(tokens);
    } catch (const CommandFailure& f) {
        return refused(f);
    } catch (...) {
        return {UNLHA_ERR_INTERNAL, {}};
    }
    return runCommand(options, cb, user);
}

CommandResult runCommandLine(std::string_view line, UnlhaProgressFn cb, void* user) noexcept {
    try {
        return runTokens(tokenize(line), cb, user);
    } catch (const CommandFailure& f) {
        return refused(f);
    } catch (...) {
        return {UNLHA_ERR_INTERNAL, {}};
    }
}

}  // namespace archiver
