// sfx_main.cpp - the self-extracting executable: finds the archive appended to
// itself and extracts it with the engine's safety rules.
//
// Kind 2 (-gw2) extracts beside itself at once and prints only errors; kind 3
// (-gw3) on a terminal lists the contents and asks where, and without one
// extracts beside itself. Started from a file manager (no terminal, but a
// desktop) it first opens itself in a terminal window (sfx/terminal_window.h),
// where kind 3 asks and both kinds show their result and their errors until
// Enter is pressed; with no terminal program to be had, it goes on as without
// a terminal. No stdio or iostream (sfx/console.h): the stub is static and
// must stay small.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lzh/extract/extractor.h"
#include "lzh/os/exit_on_signal.h"
#include "sfx/console.h"
#include "sfx/self_archive.h"
#include "sfx/terminal_window.h"
#include "text/error_text.h"
#include "text/mask_name.h"
#include "text/outcome_text.h"

namespace {

// The exit status: 1 when finding, reading, testing or extracting the archive fails, 2 when the
// command line is refused, which happens before the archive is looked for.
constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

void error(const std::string& message) { sfx::writeErr("エラー: " + message + "\n"); }

void printHelp(const char* argv0) {
    sfx::writeOut("使い方: " + text::maskName(argv0) +
                  " [--list | --test] [-d フォルダー]\n"
                  "この実行ファイルに付いている LZH 書庫を展開します。\n"
                  "  (指定なし)     この実行ファイルのあるフォルダーに展開します\n"
                  "  -d フォルダー  そのフォルダーに展開します (なければ作ります)\n"
                  "  --list         中身の一覧を表示します\n"
                  "  --test         展開せずにすべての CRC を確かめます\n"
                  "  --help         この説明を表示します\n"
                  "既にあるファイルは上書きせずに残し、展開先の外を指す名前は展開しません。\n");
}

// The folder part of a path: "/x/a.run" gives "/x", "/a.run" gives "/" rather than an empty text,
// and "a.run" gives ".".
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// "~" and "~/..." name the home folder, as a shell would have it. Without
// HOME there is no home to name (the stub reads no /etc/passwd): a folder
// literally called "~" is not what was meant, so that is an error.
std::optional<std::string> expandHome(const std::string& path) {
    if (path != "~" && path.rfind("~/", 0) != 0) return path;
    const char* home = ::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        error("HOME がないので「~」は使えません: " + text::maskName(path));
        return std::nullopt;
    }
    return home + path.substr(1);
}

// Makes every missing level of `dir`, as the help promises.
bool ensureFolder(const std::string& dir) {
    for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
        const std::string level = dir.substr(0, end);
        struct stat st {};
        if (::stat(level.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                error("展開先がフォルダーではありません: " + text::maskName(level));
                return false;
            }
        } else if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
            error("展開先のフォルダーを作れません: " + text::maskName(level) + " (" +
                  text::describeError(lzh::ioError(lzh::IoStep::Mkdir, errno)) + ")");
            return false;
        }
        if (end == std::string::npos) return true;
    }
}

// Reads `reader` through to its end, so the caller needs a new one before extracting from the same
// archive.
int listMembers(lzh::ArchiveReader& reader) {
    for (;;) {
        auto m = reader.next();
        if (!m) {
            error("書庫が壊れています: " + text::describeError(m.error()));
            return kExitError;
        }
        if (!m->has_value()) return kExitOk;
        const lzh::Member& member = **m;
        std::string size = std::to_string(member.originalSize);
        // Right-aligns the size in 12 columns: "1234" gets 8 spaces in front. The test also keeps
        // the unsigned subtraction from wrapping when a size has more than 12 digits.
        if (size.size() < 12) size.insert(0, 12 - size.size(), ' ');
        sfx::writeOut("  " + size + "  " + text::maskName(member.path) +
                      (member.type == lzh::EntryType::Directory ? "/\n" : "\n"));
    }
}

// Prints each entry that did not come out as its result comes, so nothing
// of the entries is kept however many there are, and counts them.
class Outcomes {
  public:
    lzh::ExtractOptions options() {
        lzh::ExtractOptions o;
        o.onResult = [this](lzh::EntryResult&& e) {
            ++entries_;
            if (std::string line = text::outcomeLine(e); !line.empty()) error(line);
            allOut_ = allOut_ && e.outcome == lzh::EntryOutcome::Extracted;
        };
        return o;
    }
    // Says why the archive could not be read on; whether every entry came out.
    bool finish(const lzh::ExtractReport& r) const {
        if (r.fatal) error("書庫を読めません: " + text::describeError(*r.fatal));
        return allOut_ && r.ok();
    }
    size_t entries() const { return entries_; }

  private:
    size_t entries_ = 0;
    bool allOut_ = true;
};

std::optional<std::string> askDestination(const std::string& fallback) {
    sfx::writeOut("展開先のフォルダーを入力してください (Enter のみで " + text::maskName(fallback) +
                  "): ");
    std::optional<std::string> answer = sfx::readLine();
    return answer && !answer->empty() ? expandHome(*answer) : fallback;
}

struct Options {
    bool list = false, test = false;
    std::string dest;
    std::string window;  // the FIFO of the copy that opened this one in a window
};

// The program's own path, to run it again in a window.
std::string ownPath(const char* argv0) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the arguments; a status to end with when they say no extraction.
std::optional<int> parseArguments(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            printHelp(argv[0]);
            return kExitOk;
        } else if (a == "--list" || a == "-l") {
            o.list = true;
        } else if (a == "--test" || a == "-t") {
            o.test = true;
        } else if (a == "-d") {
            if (i + 1 >= argc) {
                error("-d の後に展開先のフォルダーを指定してください");
                return kExitUsage;
            }
            std::optional<std::string> given = expandHome(argv[++i]);
            if (!given) return kExitError;
            o.dest = std::move(*given);
        } else if (a == "--window" && i + 1 < argc) {
            o.window = argv[++i];
        } else {
            error("知らない指定です: " + text::maskName(a) + " (--help で使い方を表示します)");
            return kExitUsage;
        }
    }
    if (o.list && o.test) {
        error("--list と --test は一緒に指定できません");
        return kExitUsage;
    }
    return std::nullopt;
}

int run(const char* argv0, Options& o) {
    std::string why;
    auto self = sfx::findSelfArchive(argv0, why);
    if (!self) {
        error(why);
        return kExitError;
    }
    auto reader = sfx::openSelfArchive(*self);
    if (!reader) {
        error("書庫を読めません: " + text::describeError(reader.error()));
        return kExitError;
    }
    if (o.list) return listMembers(*reader);
    if (o.test) {
        Outcomes outcomes;
        if (!outcomes.finish(lzh::testArchive(*reader, outcomes.options()))) return kExitError;
        sfx::writeOut("すべて正常です (" + std::to_string(outcomes.entries()) + " 件)。\n");
        return kExitOk;
    }

    const bool ask = self->trailer.kind == sfx::SfxKind::AskWhere && o.dest.empty() &&
                     ::isatty(0) && ::isatty(1);
    std::string dest = o.dest.empty() ? folderOf(self->exePath) : o.dest;
    if (ask) {
        sfx::writeOut("この実行ファイルには次のものが入っています:\n");
        if (listMembers(*reader) != kExitOk) return kExitError;
        std::optional<std::string> answer = askDestination(dest);
        if (!answer) return kExitError;
        dest = std::move(*answer);
        reader = sfx::openSelfArchive(*self);
        if (!reader) {
            error("書庫を読めません: " + text::describeError(reader.error()));
            return kExitError;
        }
    }
    if (!ensureFolder(dest)) return kExitError;
    Outcomes outcomes;
    if (!outcomes.finish(lzh::extractArchive(*reader, dest, outcomes.options()))) return kExitError;
    // In a window the instant kind too says what it did: it is all there is to see.
    if (ask || !o.window.empty())
        sfx::writeOut(text::maskName(dest) + " に展開しました (" +
                      std::to_string(outcomes.entries()) + " 件)。\n");
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    lzh::exitOnSignals();
    if (argc == 1 && sfx::startedFromTheDesktop() &&
        sfx::reopenInTerminal(ownPath(argv[0])) == sfx::Reopened::InWindow)
        return kExitOk;
    Options o;
    if (std::optional<int> status = parseArguments(argc, argv, o)) return *status;
    if (o.window.empty()) return run(argv[0], o);
    sfx::startedInWindow(o.window, text::maskName(baseNameOf(ownPath(argv[0]))));
    const int status = run(argv[0], o);
    if (status != kExitOk) error("展開できなかったものがあります。");
    sfx::waitToClose();
    return status;
}
