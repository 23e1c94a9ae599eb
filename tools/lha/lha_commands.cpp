// lha_commands.cpp - LHa's commands on the library: what LHa does by default
// (paths kept as written, folders recursed, an archive created anew by `c`)
// is asked for with the language's switches, and its listings are laid out
// here from the library's rows of fields.
#include "lha_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "library_call.h"
#include "listing.h"
#include "member_row.h"
#include "stripped_prefix.h"
#include "tolvek-lzh/unlha.h"

namespace lha_tool {
namespace {

void out(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }
void err(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stderr); }

int failed(const CallResult& r) {
    std::fflush(stdout);
    err(r.report.empty() ? "LHa: Error\n" : r.report);
    return 1;
}

// --archive-kanji-code: how the archive's names read (CAP is read as the
// Shift_JIS it stands for), and --system-kanji-code: how this system's names
// are written, for the names listed.
void addNameEncoding(const LhaOptions& o, std::vector<std::string>& words) {
    if (!o.archiveKanji.empty())
        words.push_back("--name-encoding=" + (o.archiveKanji == "cap" ? "sjis" : o.archiveKanji));
    if (!o.systemKanji.empty()) words.push_back("--system-names=" + o.systemKanji);
}

// "-" names standard input or output, which the library reads or writes with --pipe.
void addArchive(const LhaOptions& o, std::vector<std::string>& words) {
    if (o.archive == "-") words.push_back("--pipe");
    words.push_back("--");
    words.push_back(o.archive);
}

// The lines of a report that are not rows of fields: what went wrong.
std::string withoutRows(const std::string& report) {
    std::string kept;
    size_t i = 0;
    while (i < report.size()) {
        size_t end = report.find('\n', i);
        end = end == std::string::npos ? report.size() : end + 1;
        std::string_view line(report.data() + i, end - i);
        if (line.find('\t') == std::string_view::npos) kept.append(line);
        i = end;
    }
    return kept;
}

// t and e: files as text, CR LF in the archive; e also Shift_JIS in it, EUC-JP here.
void addTextMode(const LhaOptions& o, std::vector<std::string>& words) {
    if (o.kanjiText)
        words.push_back("--text=euc-jp");
    else if (o.textMode)
        words.push_back("--text");
}

std::string methodSwitch(char method) { return std::string("-o") + method; }

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The members, all or those named; nullopt (and the report on stderr) on failure.
std::optional<std::vector<MemberRow>> listRows(const LhaOptions& o, bool named) {
    std::vector<std::string> words = {"l", "--list-fields"};
    addNameEncoding(o, words);
    addArchive(o, words);
    if (named) words.insert(words.end(), o.names.begin(), o.names.end());
    CallResult r = callLibrary(words);
    if (r.code != UNLHA_OK) {
        failed(r);
        return std::nullopt;
    }
    return parseMemberRows(r.report);
}

int runAdd(const LhaOptions& o) {
    if (o.names.empty()) {
        err("LHa: Error: No files given in argument\n");
        return 1;
    }
    std::vector<std::string> words = {o.command == 'u' ? "u" : "a", "--as-given",
                                      o.noRecursion ? "-r0" : "-r2", "--cut-names"};
    addNameEncoding(o, words);
    if (!o.archiveKanji.empty()) words.push_back("--write-names=" + o.archiveKanji);
    if (o.command == 'c') words.push_back("--create");
    words.push_back(methodSwitch(o.method));
    words.push_back("-h" + std::to_string(o.headerLevel.value_or(o.generic ? 0 : 2)));
    if (o.generic) words.push_back("--generic");
    if (o.timestampArchive) words.push_back("--timestamp-archive");
    addTextMode(o, words);
    addArchive(o, words);
    for (const auto& name : o.names) {
        const std::string prefix = strippedPrefix(name);
        if (!prefix.empty())
            err("LHa: Warning: Removing leading `" + prefix + "' from member name.\n");
        words.push_back(name);
    }
    CallResult r = callLibrary(words);
    if (r.code != UNLHA_OK) return failed(r);
    // The names a level-0 header could not hold whole, as the library cut them.
    static constexpr std::string_view kCut = "名前が長すぎるので切り詰めて格納しました: ";
    for (size_t at = 0; (at = r.report.find(kCut, at)) != std::string::npos;) {
        at += kCut.size();
        const size_t end = r.report.find('\n', at);
        err("LHa: Warning: the name is too long for the header, cut: " +
            r.report.substr(at, end - at) + "\n");
    }
    return 0;
}

int runExtract(const LhaOptions& o) {
    const std::string dest = o.destination.empty() ? "" : o.destination + "/";
    // One pass, so that an archive on a pipe is read once: the rows say what
    // became of each member.
    std::vector<std::string> words = {"e", "--list-fields"};
    addNameEncoding(o, words);
    if (!o.destination.empty()) words.push_back("-w=" + o.destination);
    if (o.force) words.push_back("-f");
    addTextMode(o, words);
    addArchive(o, words);
    words.insert(words.end(), o.names.begin(), o.names.end());
    CallResult r = callLibrary(words);
    if (r.code != UNLHA_OK && r.code != UNLHA_ERR_KEPT) {
        r.report = withoutRows(r.report);
        return failed(r);
    }
    const std::vector<MemberRow> rows = parseMemberRows(r.report);
    for (const MemberRow& m : rows)
        if (m.outcome == 'k' && m.kind != 'd')
            err("LHa: Warning: " + m.name + " already exists, skip\n");
    if (o.quiet < 2)
        for (const MemberRow& m : rows)
            if (m.kind == 'l') err("LHa: Symbolic Link " + dest + m.name + " -> " + m.link + "\n");
    return 0;
}

int runList(const LhaOptions& o) {
    auto rows = listRows(o, true);
    if (!rows) return 1;
    const ListingStyle style = o.command == 'l' && o.verbose == 0 ? ListingStyle::Short
                               : o.verbose == 0 || (o.command == 'l' && o.verbose == 1)
                                   ? ListingStyle::Verbose
                                   : ListingStyle::TwoLine;
    out(formatListing(*rows, style, o.quiet > 0, std::time(nullptr)));
    return 0;
}

int runPrint(const LhaOptions& o) {
    if (o.quiet > 0) {
        std::vector<std::string> words = {"p"};
        addNameEncoding(o, words);
        addTextMode(o, words);
        addArchive(o, words);
        words.insert(words.end(), o.names.begin(), o.names.end());
        std::fflush(stdout);
        CallResult r = callLibrary(words);
        return r.code == UNLHA_OK ? 0 : failed(r);
    }
    auto rows = listRows(o, true);
    if (!rows) return 1;
    for (const MemberRow& m : *rows) {
        if (m.kind != 'f') continue;
        out("::::::::\n" + m.name + "\n::::::::\n");
        std::fflush(stdout);
        std::vector<std::string> words = {"p"};
        addNameEncoding(o, words);
        addTextMode(o, words);
        words.insert(words.end(), {"--", o.archive, m.name});
        CallResult r = callLibrary(words);
        if (r.code != UNLHA_OK) return failed(r);
    }
    return 0;
}

int runTest(const LhaOptions& o) {
    std::vector<std::string> words = {"t"};
    addNameEncoding(o, words);
    words.insert(words.end(), {"--", o.archive});
    CallResult r = callLibrary(words);
    if (r.code != UNLHA_OK) return failed(r);
    if (o.quiet == 0) {
        auto rows = listRows(o, false);
        if (!rows) return 1;
        // LHa's lines, as it writes them when its output is no terminal.
        out("\n");
        for (const MemberRow& m : *rows)
            if (m.kind == 'f')
                out(m.name + "\t- Testing  :  \n" + m.name + "\t- Testing  :  \n" + m.name +
                    "\t- Tested  \n");
    }
    return 0;
}

int runDelete(const LhaOptions& o) {
    if (o.names.empty()) {
        err("LHa: Warning: No files given in argument, do nothing.\n");
        return 0;
    }
    auto before = listRows(o, false);
    if (!before) return 1;
    std::vector<std::string> words = {"d", "--remove-empty"};
    if (o.timestampArchive) words.push_back("--timestamp-archive");
    words.push_back("--");
    words.push_back(o.archive);
    words.insert(words.end(), o.names.begin(), o.names.end());
    CallResult r = callLibrary(words);
    if (r.code != UNLHA_OK) return failed(r);
    std::set<std::string> left;
    if (exists(o.archive)) {
        auto after = listRows(o, false);
        if (!after) return 1;
        for (const auto& m : *after) left.insert(m.name);
    }
    if (o.quiet < 2)
        for (const MemberRow& m : *before)
            if (!left.count(m.name)) err("delete " + listedName(m) + "\n");
    return 0;
}

}  // namespace

int runLhaCommand(const LhaOptions& o) {
    // Read, but not in this engine yet: refused rather than done differently.
    // p and t without q read the archive twice; a pipe can be read once.
    const bool onPipe = o.archive == "-";
    const char* missing = onPipe && std::string("udm").find(o.command) != std::string::npos
                              ? "that command on an archive on a pipe ('-')"
                          : onPipe && o.quiet == 0 && (o.command == 'p' || o.command == 't')
                              ? "p and t without q on a pipe ('-')"
                          : o.dryRun                          ? "a dry run (n)"
                          : o.ignorePaths                     ? "ignoring paths (i)"
                          : o.deleteAfter || o.command == 'm' ? "moving files (m, d)"
                          : !o.excludes.empty()               ? "excluding files (x=)"
                          : !o.systemKanji.empty() && o.systemKanji != "utf8" &&
                                  (o.command == 'x' || o.command == 'd')
                              ? "extracting or deleting with a system kanji code other than utf8"
                              : nullptr;
    if (missing) {
        err(std::string("LHa: Error: not supported yet: ") + missing + "\n");
        return 1;
    }
    switch (o.command) {
        case 'a':
        case 'c':
        case 'u':
            return runAdd(o);
        case 'x':
            return runExtract(o);
        case 'l':
        case 'v':
            return runList(o);
        case 'p':
            return runPrint(o);
        case 't':
            return runTest(o);
        case 'd':
            return runDelete(o);
    }
    err(std::string("LHa: Error: command '") + o.command + "' is not supported yet\n");
    return 1;
}

}  // namespace lha_tool
