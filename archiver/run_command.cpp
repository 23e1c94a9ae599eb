// run_command.cpp - dispatch, and the one place failures become reports.
#include "archiver/run_command.h"

#include <sys/stat.h>

#include <new>

#include "archiver/archive_open.h"
#include "archiver/command_failure.h"
#include "archiver/command_line.h"
#include "archiver/commands.h"

namespace archiver {
namespace {

// What a failed command leaves behind, in the user's terms; `a` tells an
// earlier archive kept from none made.
const char* consequence(Command c, bool earlierArchive) {
    switch (c) {
        case Command::Add:
        case Command::Update:
        case Command::Delete:
            return earlierArchive ? "書庫には何も書き込んでいません (元の書庫はそのままです)。"
                                  : "書庫は作成していません。";
        case Command::SelfExtract:
            return "自己解凍ファイルは作成していません。";
        case Command::Extract:
            return "何も展開していません。";
        case Command::Print:
        case Command::List:
        case Command::VerboseList:
        case Command::Test:
            return "";
    }
    return "";
}

// `after` must not be null: its first character is read, and an empty string means no consequence
// line. A cancellation carries it on the headline itself, an error on a line of its own. The file
// and the detail can hold outside text, so both are masked here.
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
    // Declared outside the try so that the CommandFailure handler can still read it.
    bool earlierArchive = false;
    try {
        struct stat st {};
        // Sampled before the command runs, because the command may itself create the archive, and
        // the failure text must describe the state beforehand. lstat does not follow links, so a
        // link whose target is missing still counts as an earlier archive.
        earlierArchive = (options.command == Command::Add || options.command == Command::Update ||
                          options.command == Command::Delete) &&
                         !options.paths.empty() &&
                         ::lstat(withArchiveExtension(options.paths[0]).c_str(), &st) == 0;
        ProgressTracker progress(cb, user);
        // Before the archive is opened: whatever that costs, the caller hears at once.
        const std::string archive = options.paths.empty() ? std::string() : options.paths[0];
        progress.setCurrent(archive);
        // Forced, so the interval check cannot swallow this first call. Without a callback pump
        // returns true, and the command goes on.
        if (!progress.pump(true)) throw cancelledFailure(archive);
        Report report;
        // Add and Update share runAdd, which gets the whole options and so can tell them apart.
        // Each command writes its lines into `report`; they reach the result only after it
        // returns, so a throw discards them and the handlers below write their own text.
        switch (options.command) {
            case Command::Add:
            case Command::Update:
                result.code = runAdd(options, progress, report);
                break;
            case Command::Delete:
                result.code = runDelete(options, progress, report);
                break;
            case Command::Print:
                result.code = runPrint(options, progress, report);
                break;
            case Command::VerboseList:
                result.code = runVerboseList(options, progress, report);
                break;
            case Command::SelfExtract:
                result.code = runSelfExtract(options, progress, report);
                break;
            case Command::Extract:
                result.code = runExtract(options, progress, report);
                break;
            case Command::List:
                result.code = runList(options, progress, report);
                break;
            case Command::Test:
                result.code = runTest(options, progress, report);
                break;
        }
        // -q: a success says nothing; anything short of one is still reported.
        if (!(options.quiet && result.code == UNLHA_OK)) result.report = report.text();
    } catch (const CommandFailure& f) {
        result.code = f.code();
        // Building the text allocates and may throw again. An exception leaving this handler would
        // end the process, since the function is noexcept, so the code is set first and the report
        // is given up if need be.
        try {
            result.report = failureReport(f, consequence(options.command, earlierArchive));
        } catch (...) {
            result.report.clear();
        }
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, its base class, which would
        // otherwise take the error and try to build a string with memory already short. An empty
        // report with a failure code makes reportOf in unlha.cpp supply a fixed text.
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

// For failures before any command started, which is why the consequence is a fixed sentence and
// not one chosen by command. If the text cannot be built, the code still goes back with an empty
// report.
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
    // Outside the try because runCommand lets nothing out; the handlers above deal with parsing
    // alone.
    return runCommand(options, cb, user);
}

CommandResult runCommandLine(std::string_view line, UnlhaProgressFn cb, void* user) noexcept {
    try {
        // Only a failure in tokenize lands in the handlers below: runTokens is noexcept and has
        // already turned a parse failure into a result.
        return runTokens(tokenize(line), cb, user);
    } catch (const CommandFailure& f) {
        return refused(f);
    } catch (...) {
        return {UNLHA_ERR_INTERNAL, {}};
    }
}

}  // namespace archiver
