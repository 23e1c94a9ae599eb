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

// Carries a command line, a token list or ready options to a CommandResult. runCommandLine
// tokenizes and passes on to runTokens, which parses and passes on to runCommand, which calls the
// function in the options' command row. Failures come up as CommandFailure; the stage that catches
// one has failureReport word it, and other exceptions become UNLHA_ERR_INTERNAL. The same `keep`
// goes down to the Report each stage makes.
void reportFailure(const CommandFailure& f, const char* after, Report& r) {
    if (f.code() == UNLHA_ERR_CANCELLED) {
        r.line("中止しました。" + std::string(after));
    } else {
        r.line("エラー: " + f.message() +
               (f.file().empty() ? "" : ": " + text::maskName(f.file())));
        if (after[0] != '\0') r.line(after);
    }
    if (!f.detail().empty()) r.line("詳細: " + text::maskName(f.detail()));
}

// The report of a command that failed, or none when even that cannot be made.
Report failureReport(const CommandFailure& f, const char* after, uint64_t keep) noexcept {
    Report r(keep);
    try {
        reportFailure(f, after, r);
    } catch (...) {
        // Drops a half-written report. An empty one beside a failing code is how callers learn
        // that no text could be made.
        r = Report(keep);
    }
    return r;
}

}  // namespace

// `options.command` must be set: it is dereferenced before the try block.
CommandResult runCommand(const Options& options, UnlhaProgressFn cb, void* user,
                         uint64_t keep) noexcept {
    CommandResult result{UNLHA_OK, Report(keep)};
    const Command& command = *options.command;
    bool earlierArchive = false;
    try {
        struct stat st {};
        // Looked up before the command runs, since the command itself may create or replace the
        // archive. lstat does not follow links, so a dangling symlink counts as an earlier archive
        // too. The flag lives outside the try block because the handler below picks its closing
        // words by it.
        earlierArchive = command.failure.kept != nullptr && !options.paths.empty() &&
                         ::lstat(withArchiveExtension(options.paths[0]).c_str(), &st) == 0;
        ProgressTracker progress(cb, user);
        // Before the archive is opened: whatever that costs, the caller hears at once.
        const std::string archive = options.paths.empty() ? std::string() : options.paths[0];
        progress.setCurrent(archive);
        if (!progress.pump(true)) throw cancelledFailure(archive);
        Report report(keep);
        // The command writes to a local report, so when it throws, its partial lines go with it
        // and the failure's report stands alone.
        result.code = command.run(options, progress, report);
        // -q: a success says nothing; anything short of one is still reported.
        if (!(options.quiet && result.code == UNLHA_OK)) result.report = std::move(report);
    } catch (const CommandFailure& f) {
        result.code = f.code();
        result.report = failureReport(f, command.failure.words(earlierArchive), keep);
    } catch (const std::bad_alloc&) {
        result.code = UNLHA_ERR_INTERNAL;
        result.report = Report(keep);
    } catch (const std::exception& e) {
        result.code = UNLHA_ERR_INTERNAL;
        result.report = Report(keep);
        // Building these lines allocates and can throw in turn; from inside a handler of a
        // noexcept function that would end the process.
        try {
            result.report.line("エラー: 内部エラーが起きました。");
            result.report.line("詳細: " + text::maskName(e.what()));
        } catch (...) {
            result.report = Report(keep);
        }
    } catch (...) {
        result.code = UNLHA_ERR_INTERNAL;
        result.report = Report(keep);
    }
    return result;
}

namespace {

// For failures in tokenizing or parsing, before runCommand is reached, so the report can say that
// nothing was carried out.
CommandResult refused(const CommandFailure& f, uint64_t keep) noexcept {
    return {f.code(), failureReport(f, "何も実行していません。", keep)};
}

}  // namespace

CommandResult runTokens(const std::vector<Token>& tokens, UnlhaProgressFn cb, void* user,
                        uint64_t keep) noexcept {
    Options options;
    try {
        options = parseTokens(tokens);
    } catch (const CommandFailure& f) {
        return refused(f, keep);
    } catch (...) {
        return {UNLHA_ERR_INTERNAL, Report(keep)};
    }
    return runCommand(options, cb, user, keep);
}

CommandResult runCommandLine(std::string_view line, UnlhaProgressFn cb, void* user,
                             uint64_t keep) noexcept {
    try {
        // runTokens is noexcept, so what the handlers below catch comes from tokenize.
        return runTokens(tokenize(line), cb, user, keep);
    } catch (const CommandFailure& f) {
        return refused(f, keep);
    } catch (...) {
        return {UNLHA_ERR_INTERNAL, Report(keep)};
    }
}

}  // namespace archiver
