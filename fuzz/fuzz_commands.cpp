// fuzz_commands.cpp - libFuzzer target: command lines through Unlha, UnlhaEx
// and UnlhaArgs, run in a private scratch folder.
//
// Input: one byte of flags, then up to four command lines separated by "\n",
// then, after a NUL, the bytes of h.lzh, a hostile archive for the commands to
// work on. Before each input the scratch folder is laid anew: a few files, a
// folder tree with a link inside it, x.lzh (a good archive of them) and h.lzh.
//
// The commands may name only what lies inside the scratch folder (no absolute
// names, no "..", which would be the command's doing, not the library's), so
// anything that appears outside it is the library's fault. Two fence folders
// around the scratch folder catch a write that slips out by a level or two;
// every link left inside must point inside; after any command but an
// extraction no temporary file may remain; the report is NUL-terminated within
// its buffer and UTF-8 cut at a character boundary; the result is one of the
// documented values.
// Flags: bits 0-3 cancel after that many progress calls (0: never), bits 4-6
// pick the report buffer's size, bit 7 splits the words for UnlhaArgs (with
// bit 6, for UnlhaArgsInPieces).
// The process works in the scratch folder: give libFuzzer absolute paths
// (scripts/fuzz does).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tolvek-lzh/unlha.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxCommands = 4;
constexpr unsigned long kReportSizes[] = {0, 1, 2, 3, 7, 64, 1024, 65536};

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_commands: %s\n", what);
    std::abort();
}

void writeFile(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
    return names;
}

// root/fence/scratch, made once per process and removed at its end; the
// process works in scratch.
class Scratch {
  public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "tolvek-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder");
        root_ = pattern;
        fs::create_directories(root_ / "fence" / "scratch");
        dir_ = fs::canonical(root_ / "fence" / "scratch");
        fs::current_path(dir_);
        lay({});
        char report[256];
        check(Unlha(nullptr, "a -r2 -x1 x.lzh a.txt b.bin d", report, sizeof report) == UNLHA_OK,
              "cannot make x.lzh");
        std::ifstream in("x.lzh", std::ios::binary);
        goodArchive_.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~Scratch() {
        std::error_code ignored;
        fs::current_path(root_, ignored);
        fs::remove_all(root_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const fs::path& dir() const { return dir_; }

    // Empties the scratch folder and lays the files every input starts from.
    void lay(std::string_view hostile) {
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::error_code ec;
            if (fs::remove_all(e.path(), ec) == static_cast<std::uintmax_t>(-1)) {
                // An extracted folder without write permission: open it up first.
                for (const auto& f : fs::recursive_directory_iterator(e.path(), ec))
                    if (f.is_directory(ec) && !f.is_symlink(ec))
                        fs::permissions(f.path(), fs::perms::owner_all, fs::perm_options::add, ec);
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
                fs::remove_all(e.path());
            }
        }
        writeFile(dir_ / "a.txt", "alpha beta gamma alpha beta gamma\n");
        std::string bytes;
        for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>(i * 7 % 251));
        writeFile(dir_ / "b.bin", bytes);
        fs::create_directories(dir_ / "d" / "e");
        writeFile(dir_ / "d" / "c.txt", "c\n");
        writeFile(dir_ / "d" / "e" / "f.txt", std::string(5000, 'f'));
        fs::create_symlink("../a.txt", dir_ / "d" / "to-a");
        if (!goodArchive_.empty()) writeFile(dir_ / "x.lzh", goodArchive_);
        if (!hostile.empty()) writeFile(dir_ / "h.lzh", hostile);
    }

    // Nothing beside the scratch folder and its fence; every link inside
    // resolves inside.
    void checkConfined() const {
        check(namesIn(root_) == std::set<std::string>{"fence"}, "a file appeared outside");
        check(namesIn(root_ / "fence") == std::set<std::string>{"scratch"},
              "a file appeared outside");
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_symlink(ec)) continue;
            const fs::path target = fs::read_symlink(it->path(), ec);
            check(!ec && target.is_relative(), "an absolute link was made");
            const fs::path resolved = fs::weakly_canonical(it->path().parent_path() / target, ec);
            if (ec) continue;  // a loop of links inside goes nowhere
            const auto rel = resolved.lexically_relative(dir_);
            check(!rel.empty() && *rel.begin() != "..", "a link points outside");
        }
    }

    // Temporary files: "." + name + ".tolvek-" + 16 hex digits + ".tmp", or
    // an extraction's ".tolvek-" + 16 hex digits + ".tmp" (lzh/os/temp_name.h).
    std::set<std::string> tempFiles() const {
        std::set<std::string> found;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename();
            if (name.starts_with('.') && name.find(".tolvek-") != std::string::npos &&
                name.ends_with(".tmp"))
                found.insert(it->path().string());
        }
        return found;
    }

  private:
    fs::path root_;
    fs::path dir_;
    std::string goodArchive_;
};

// A command that could name something outside the scratch folder, or one of
// the temporary names, is not run. Quotes only join words, so they are
// dropped before looking for a "/" that starts a name (a word, or a switch's
// value after "=").
bool staysInside(std::string_view line) {
    if (line.find("..") != std::string_view::npos) return false;
    if (line.find(".tolvek-") != std::string_view::npos) return false;
    char before = ' ';
    for (char c : line) {
        if (c == '"') continue;
        if (c == '/' && (static_cast<unsigned char>(before) <= ' ' || before == '=')) return false;
        before = c;
    }
    return true;
}

bool isUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        uint32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

struct Cancel {
    unsigned after = 0;  // 0: never
    unsigned calls = 0;
};

int progress(void* user, const char* currentFile, unsigned long long done,
             unsigned long long total) {
    auto& c = *static_cast<Cancel*>(user);
    check(currentFile != nullptr && isUtf8(currentFile), "progress name is not UTF-8");
    (void)done;
    (void)total;
    return c.after != 0 && ++c.calls >= c.after ? 1 : 0;
}

void reportTo(void* user, const char* report, unsigned long long length) {
    check(report[length] == '\0', "UnlhaArgs report is not NUL-terminated");
    check(std::strlen(report) == length, "UnlhaArgs report length is wrong");
    check(isUtf8(std::string_view(report, length)), "UnlhaArgs report is not UTF-8");
    *static_cast<bool*>(user) = true;
}

void pieceTo(void* user, int /*result*/, const char* piece, unsigned long long length) {
    check(piece[length] == '\0', "UnlhaArgsInPieces piece is not NUL-terminated");
    check(std::strlen(piece) == length, "UnlhaArgsInPieces piece length is wrong");
    check(length > 0 && piece[length - 1] == '\n', "UnlhaArgsInPieces piece is not whole lines");
    check(isUtf8(std::string_view(piece, length)), "UnlhaArgsInPieces piece is not UTF-8");
    *static_cast<bool*>(user) = true;
}

std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// e and x may write any name the archive holds, temporary-looking ones too;
// nothing else may leave one.
bool extracts(std::string_view line) {
    const size_t first = line.find_first_not_of(" \"");
    return first != std::string_view::npos && (line[first] == 'e' || line[first] == 'x');
}

int run(const std::string& line, uint8_t flags) {
    Cancel cancel{flags & 0x0Fu, 0};
    if (flags & 0x80) {
        const std::vector<std::string> w = words(line);
        std::vector<const char*> argv;
        for (const auto& s : w) argv.push_back(s.c_str());
        bool reported = false;
        if (flags & 0x40) {
            const int code = UnlhaArgsInPieces(static_cast<int>(argv.size()), argv.data(), progress,
                                               &cancel, pieceTo, &reported);
            check(reported || code == UNLHA_OK, "UnlhaArgsInPieces gave no report of a failure");
            return code;
        }
        const int code = UnlhaArgs(static_cast<int>(argv.size()), argv.data(), progress, &cancel,
                                   reportTo, &reported);
        check(reported, "UnlhaArgs gave no report");
        return code;
    }
    const unsigned long size = kReportSizes[(flags >> 4) & 7];
    std::vector<char> report(size, '\x7f');
    const int code =
        UnlhaEx(nullptr, line.c_str(), size ? report.data() : nullptr, size, progress, &cancel);
    if (size > 0) {
        const size_t length = strnlen(report.data(), size);
        check(length < size, "report is not NUL-terminated within its buffer");
        check(isUtf8(std::string_view(report.data(), length)), "report is cut or not UTF-8");
    }
    return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nul = rest.find('\0');
    const std::string_view text = rest.substr(0, nul);
    const std::string_view hostile = nul == std::string_view::npos ? "" : rest.substr(nul + 1);

    std::vector<std::string> lines;
    for (size_t start = 0; start <= text.size() && lines.size() < kMaxCommands;) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        if (!staysInside(lines.back())) return 0;
        start = end + 1;
    }

    scratch.lay(hostile);
    for (const auto& line : lines) {
        const auto before = scratch.tempFiles();
        const int code = run(line, flags);
        check(code >= UNLHA_OK && code <= UNLHA_ERR_INTERNAL, "result is not a documented value");
        scratch.checkConfined();
        if (!extracts(line))
            check(scratch.tempFiles() == before, "a temporary file was left behind");
    }
    return 0;
}
