// test_support.h - real temporary folders, the real library through dlopen,
// child processes, and the reference tool lhasa, for the archiver tests.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tolvek-lzh/unlha.h"

namespace archiver_test {

namespace fs = std::filesystem;

// A fresh folder under $TMPDIR, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    fs::path path_;
};

void writeFile(const fs::path& p, std::string_view content);
std::string readFile(const fs::path& p);
// Bytes that compress but not too well: text-like, deterministic for a seed.
std::string sampleText(size_t bytes, unsigned seed);

// Every entry below root: relative path -> "dir", fileEntry(bytes) or "link:<target>".
// Files are kept as size and hash so that a failed comparison stays readable.
using Tree = std::map<std::string, std::string>;
Tree snapshot(const fs::path& root);
std::string fileEntry(std::string_view bytes);
// The entries whose paths are plain ASCII (lhasa writes other names as raw bytes).
Tree asciiOnly(const Tree& t);

// Character 34 around x, as the front end builds its command lines.
inline std::string Q(const std::string& x) { return "\"" + x + "\""; }

// libunlha32.so as the front end loads it: dlopen by path, one C call.
class Library {
  public:
    static const Library& instance();  // loaded once for the test program
    struct Call {
        int code = -1;
        std::string report;
    };
    Call run(const std::string& cmd, unsigned long size = 1024) const;
    // The report of UnlhaArgs, and the pieces of UnlhaArgsInPieces, for `words`.
    Call runArgs(const std::vector<std::string>& words) const;
    struct Pieces {
        int code = -1;
        std::vector<std::string> pieces;
        bool sameResultInEach = true;
    };
    Pieces runArgsInPieces(const std::vector<std::string>& words) const;
    decltype(&::Unlha) unlha = nullptr;
    decltype(&::UnlhaEx) unlhaEx = nullptr;
    decltype(&::UnlhaArgs) unlhaArgs = nullptr;
    decltype(&::UnlhaArgsInPieces) unlhaArgsInPieces = nullptr;

  private:
    Library();
    void* handle_ = nullptr;
};

struct ProcessResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};
// Runs argv[0] with stdin from /dev/null (or `input`) in `cwd`.
ProcessResult runProcess(const std::vector<std::string>& argv, const fs::path& cwd = {},
                         const std::string& input = {});

// Runs the unlha tool with `args` in `cwd`.
ProcessResult tool(std::vector<std::string> args, const fs::path& cwd = {});

// Starts argv[0] in `cwd` with stdin, stdout and stderr on /dev/null, without waiting.
pid_t startProcess(const std::vector<std::string>& argv, const fs::path& cwd = {});
// Waits for `pid`: its exit status, or 128 + the signal that ended it.
int waitForExit(pid_t pid);

// The reference tools' view: each extracts `archive` into `dest`.
ProcessResult lhasaExtract(const fs::path& archive, const fs::path& dest);
ProcessResult bsdtarExtract(const fs::path& archive, const fs::path& dest);
// Member names as the engine reads them, in order.
std::vector<std::string> engineNames(const fs::path& archive);

// True when `s` is UTF-8 by the engine's own strict reader.
bool validUtf8(const std::string& s);

// Names in `dir` (not recursive) of the program's temporary files (lzh/os/temp_name.h).
std::vector<std::string> tempLeftovers(const fs::path& dir);

}  // namespace archiver_test
