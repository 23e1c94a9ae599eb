// test_support.cpp - helpers for the archiver tests.
#include "tests/archiver/test_support.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "lzh/format/utf8_sequence.h"
#include "lzh/os/temp_name.h"
#include "lzh/read/archive_reader.h"

namespace archiver_test {

// Builds folders and files for a test, runs the archiver on them as a loaded library or as a child
// process, and turns the results into strings and maps that tests can compare. Library calls go
// through one shared handle and hand back copied reports. Child processes fork and end in execIn;
// runProcess waits and collects their output, while startProcess leaves the waiting to
// waitForExit. Setup errors in the test process throw, but after a fork they can only show as exit
// status 126 or 127.
TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in this buffer, so path_ may be set from it only after the call. An
    // empty TMPDIR counts as unset.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tolvek-arc-XXXXXX";
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void writeFile(const fs::path& p, std::string_view content) {
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

// A file that is missing or cannot be opened reads as an empty string, so check existence
// separately where the difference matters.
std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string sampleText(size_t bytes, unsigned seed) {
    static constexpr const char* kWords[] = {"LZH ", "archive ", "圧縮 ", "ファイル ", "data\n",
                                             "the ", "of ",      "展開 ", "0123 ",     "zz "};
    // The standard fixes mt19937's sequence, and a plain remainder keeps the choice of words the
    // same across standard libraries, which a distribution object would not.
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < bytes) s += kWords[rng() % 10];
    // The cut is by bytes and may split a character: "圧縮 " is 7 bytes in UTF-8, so a cut after 4
    // leaves one byte of the second character.
    s.resize(bytes);
    return s;
}

Tree snapshot(const fs::path& root) {
    Tree t;
    // A missing root and an empty one give the same empty tree.
    if (!fs::exists(root)) return t;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        std::string rel = fs::relative(it->path(), root).string();
        // Links are tested first because is_directory follows them and would record a link to a
        // folder as "dir".
        if (it->is_symlink())
            t[rel] = "link:" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            t[rel] = "dir";
        else
            t[rel] = fileEntry(readFile(it->path()));
    }
    return t;
}

std::string fileEntry(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    // Taking unsigned char keeps bytes from 0x80 up from being sign-extended before the XOR.
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    // The longest entry is 5 + 20 + 1 + 16 = 42 characters and the NUL, so 64 is enough.
    char buf[64];
    std::snprintf(buf, sizeof buf, "file:%zu:%016llx", bytes.size(),
                  static_cast<unsigned long long>(h));
    return buf;
}

Tree asciiOnly(const Tree& t) {
    Tree out;
    for (const auto& [k, v] : t)
        if (std::all_of(k.begin(), k.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            out.emplace(k, v);
    return out;
}

const Library& Library::instance() {
    // Built on first use; if the constructor throws, the next call tries again.
    static const Library lib;
    return lib;
}

Library::Library() {
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of a test. The
    // handle is never closed, so the entry points stay valid until the program ends.
    handle_ = ::dlopen(TOLVEK_UNLHA32_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("dlopen: ") + ::dlerror());
    unlha = reinterpret_cast<decltype(unlha)>(::dlsym(handle_, "Unlha"));
    unlhaEx = reinterpret_cast<decltype(unlhaEx)>(::dlsym(handle_, "UnlhaEx"));
    unlhaArgs = reinterpret_cast<decltype(unlhaArgs)>(::dlsym(handle_, "UnlhaArgs"));
    unlhaArgsInPieces =
        reinterpret_cast<decltype(unlhaArgsInPieces)>(::dlsym(handle_, "UnlhaArgsInPieces"));
    if (!unlha || !unlhaEx || !unlhaArgs || !unlhaArgsInPieces)
        throw std::runtime_error("Unlha entry points missing");
}

namespace {

// The pointers borrow from `words`, which must stay alive and unchanged during the call. There is
// no closing null, as the count is passed separately.
std::vector<const char*> wordPointers(const std::vector<std::string>& words) {
    std::vector<const char*> p;
    for (const auto& w : words) p.push_back(w.c_str());
    return p;
}

}  // namespace

Library::Call Library::runArgs(const std::vector<std::string>& words) const {
    Call c;
    // Without captures the lambda converts to a plain C callback; the Call arrives through the
    // user pointer.
    auto keep = [](void* self, const char* report, unsigned long long length) {
        static_cast<Call*>(self)->report.assign(report, length);
    };
    const std::vector<const char*> p = wordPointers(words);
    c.code = unlhaArgs(static_cast<int>(p.size()), p.data(), nullptr, nullptr, keep, &c);
    return c;
}

Library::Pieces Library::runArgsInPieces(const std::vector<std::string>& words) const {
    struct Seen {
        Pieces pieces;
        int firstResult = -1;
    } seen;
    auto keep = [](void* self, int result, const char* piece, unsigned long long length) {
        Seen& s = *static_cast<Seen*>(self);
        if (s.pieces.pieces.empty()) s.firstResult = result;
        s.pieces.sameResultInEach = s.pieces.sameResultInEach && result == s.firstResult;
        // The NUL the header promises, right after the piece.
        s.pieces.pieces.emplace_back(piece, length + 1);
    };
    const std::vector<const char*> p = wordPointers(words);
    seen.pieces.code =
        unlhaArgsInPieces(static_cast<int>(p.size()), p.data(), nullptr, nullptr, keep, &seen);
    // Results 0, 0 and a return of 0 keep this true; 0, 0 and a return of 1 make it false. With no
    // pieces there is nothing to disagree.
    seen.pieces.sameResultInEach =
        seen.pieces.sameResultInEach &&
        (seen.pieces.pieces.empty() || seen.firstResult == seen.pieces.code);
    return seen.pieces;
}

Library::Call Library::run(const std::string& cmd, unsigned long size) const {
    // The filler holds no NUL, so the first one found was written by the call. If none was, the
    // report is the whole buffer, filler included.
    std::string buf(size + 16, '\x7f');
    Call c;
    c.code = unlha(nullptr, cmd.c_str(), buf.data(), size);
    c.report = buf.substr(0, buf.find('\0'));
    return c;
}

namespace {

// In a forked child: runs `argv` in `cwd` (unless empty); never returns, and
// exits 126 when the folder cannot be entered, 127 when the program cannot run.
[[noreturn]] void execIn(const std::vector<std::string>& argv, const fs::path& cwd) {
    // Entering the folder comes first, so a relative argv[0] is looked up from `cwd`; execv does
    // not search PATH.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    // The programs speak through these streams: a .run with a desktop and no
    // terminal would open a terminal window instead (tests/app/desktop/).
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const fs::path& cwd,
                         const std::string& input) {
    // Output goes to files rather than pipes, so a child with much to say cannot block while the
    // parent only waits. The child leaves by exec or _exit, so it never runs this folder's
    // destructor.
    TempDir io;
    const fs::path in = io.path() / "in", out = io.path() / "out", err = io.path() / "err";
    writeFile(in, input);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int i = ::open(input.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (i < 0 || o < 0 || e < 0) ::_exit(126);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        execIn(argv, cwd);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProcessResult r;
    // A child ended by SIGKILL (9) gives 137, the same as one that exits with 137 itself.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

// The pid may come back before the child has reached its exec. Pass it to waitForExit once, or the
// ended child stays a zombie.
pid_t startProcess(const std::vector<std::string>& argv, const fs::path& cwd) {
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        if (null < 0) ::_exit(126);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
        // The child decides for itself, whatever the test runner ignores.
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
        execIn(argv, cwd);
    }
    return pid;
}

ProcessResult tool(std::vector<std::string> args, const fs::path& cwd) {
    args.insert(args.begin(), TOLVEK_UNLHA_TOOL_PATH);
    return runProcess(args, cwd);
}

int waitForExit(pid_t pid) {
    int status = 0;
    // A pid already waited for, or not a child of this process, gives -1.
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProcessResult lhasaExtract(const fs::path& archive, const fs::path& dest) {
    // The child starts inside `dest`, so the folder must exist, and a relative archive path has to
    // be made absolute to still be found from there.
    fs::create_directories(dest);
    return runProcess({"/usr/bin/lhasa", "xf", fs::absolute(archive).string()}, dest);
}

ProcessResult bsdtarExtract(const fs::path& archive, const fs::path& dest) {
    fs::create_directories(dest);
    return runProcess({"/usr/bin/bsdtar", "-xf", fs::absolute(archive).string()}, dest);
}

bool validUtf8(const std::string& s) {
    // The loop has no step of its own: readUtf8Sequence moves `i` past each sequence. An empty
    // string passes.
    for (size_t i = 0; i < s.size();)
        if (!lzh::readUtf8Sequence(s, i)) return false;
    return true;
}

std::vector<std::string> engineNames(const fs::path& archive) {
    std::vector<std::string> names;
    auto reader = lzh::ArchiveReader::open(archive);
    if (!reader) return names;
    for (;;) {
        auto m = reader->next();
        // The end of the archive and a read error both stop here, so a damaged archive gives just
        // the names before the damage.
        if (!m || !m->has_value()) break;
        names.push_back((*m)->path + ((*m)->type == lzh::EntryType::Directory ? "/" : ""));
    }
    return names;
}

std::vector<std::string> tempLeftovers(const fs::path& dir) {
    std::vector<std::string> out;
    // Throws when `dir` is missing, and the order of the names is unspecified.
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (lzh::isAnyTempName(n)) out.push_back(n);
    }
    return out;
}

}  // namespace archiver_test
