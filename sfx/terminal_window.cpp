// terminal_window.cpp - reopening the .run in a terminal window.
#include "sfx/terminal_window.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sfx/console.h"

namespace sfx {
namespace {

// How each terminal is told to run a program with its arguments: the switch
// before them, or nothing. x-terminal-emulator is the desktop's own choice
// (Debian's alternative, -e by its policy); the others in the order a desktop
// is likely to have them.
struct Terminal {
    const char* program;
    const char* runSwitch;  // nullptr: the program follows directly
};
constexpr Terminal kTerminals[] = {
    {"x-terminal-emulator", "-e"},
    {"gnome-terminal", "--"},
    {"konsole", "-e"},
    {"xfce4-terminal", "-x"},
    {"mate-terminal", "-x"},
    {"lxterminal", "-e"},
    {"terminator", "-x"},
    {"kitty", nullptr},
    {"alacritty", "-e"},
    {"foot", nullptr},
    {"xterm", "-e"},
};

// A terminal whose copy has not spoken by then is taken to show it anyway
// (poll's waits add up to it: a wait that the copy's byte ends ends the watch).
constexpr int kStartMillis = 20000;
constexpr int kPollMillis = 100;

bool set(const char* name) {
    const char* value = ::getenv(name);
    return value != nullptr && *value != '\0';
}

// The locale a program started now would take its character set from.
bool utf8Locale() {
    const char* value = ::getenv("LC_ALL");
    if (value == nullptr || *value == '\0') value = ::getenv("LC_CTYPE");
    if (value == nullptr || *value == '\0') value = ::getenv("LANG");
    if (value == nullptr) return false;
    for (const char* c = value; *c != '\0'; ++c) {
        auto lower = [](char x) { return x >= 'A' && x <= 'Z' ? char(x - 'A' + 'a') : x; };
        if (lower(c[0]) == 'u' && lower(c[1]) == 't' && lower(c[2]) == 'f' &&
            (c[3] == '8' || (c[3] == '-' && c[4] == '8')))
            return true;
    }
    return false;
}

// The environment for the terminal. The copy speaks UTF-8 whatever the
// locale; a terminal started in another one (xterm under LANG=C, as a session
// without a locale starts it) would show its Japanese as noise. Built here
// rather than with setenv(), which would bring the C library's environment
// bookkeeping into the stub.
std::vector<char*> terminalEnvironment() {
    // execve() only reads the strings it is given.
    char* const utf8 = const_cast<char*>("LC_ALL=C.UTF-8");
    std::vector<char*> env;
    const bool keep = utf8Locale();
    for (char** e = environ; *e != nullptr; ++e)
        if (keep || std::strncmp(*e, utf8, 7) != 0) env.push_back(*e);
    if (!keep) env.push_back(utf8);
    env.push_back(nullptr);
    return env;
}

// A FIFO in a folder of its own, removed with it.
class StartSignal {
  public:
    StartSignal() {
        const char* tmp = ::getenv("TMPDIR");
        folder_ = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/tolvek-run-XXXXXX";
        if (::mkdtemp(folder_.data()) == nullptr) {
            folder_.clear();
            return;
        }
        path_ = folder_ + "/started";
        // Read and write: no writer yet is no end of file, and poll waits.
        if (::mkfifo(path_.c_str(), 0600) == 0)
            fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    ~StartSignal() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
        if (!folder_.empty()) ::rmdir(folder_.c_str());
    }
    StartSignal(const StartSignal&) = delete;
    StartSignal& operator=(const StartSignal&) = delete;

    bool ready() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Waits at most millis for the copy's byte.
    bool heard(int millis) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, millis) <= 0) return false;
        char byte = 0;
        return ::read(fd_, &byte, 1) == 1;
    }

  private:
    std::string folder_, path_;
    int fd_ = -1;
};

// Starts the terminal; false when its program is not there or cannot run. A
// pipe closed by the exec tells the one from the other at once.
bool spawn(const Terminal& terminal, const std::string& exe, const std::string& fifo, pid_t& pid) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (pid == 0) {
        const char* argv[6] = {terminal.program};
        int n = 1;
        if (terminal.runSwitch != nullptr) argv[n++] = terminal.runSwitch;
        for (const char* a : {exe.c_str(), "--window", fifo.c_str()}) argv[n++] = a;
        argv[n] = nullptr;
        std::vector<char*> env = terminalEnvironment();
        ::execvpe(terminal.program, const_cast<char* const*>(argv), env.data());
        const int why = errno;
        (void)!::write(report[1], &why, sizeof why);
        ::_exit(127);
    }
    ::close(report[1]);
    int why = 0;
    ssize_t n;
    do n = ::read(report[0], &why, sizeof why);
    while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n == 0) return true;
    ::waitpid(pid, nullptr, 0);
    return false;
}

enum class Outcome { Heard, Failed, Silent };

// Until the copy speaks, the terminal fails, or the time is up. A terminal
// that hands the window to a server of its own (gnome-terminal) ends with 0
// at once: its copy may still come.
Outcome watch(pid_t pid, const StartSignal& signal) {
    bool running = true;
    for (int waited = 0; waited < kStartMillis; waited += kPollMillis) {
        if (signal.heard(kPollMillis)) return Outcome::Heard;
        if (!running) continue;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            running = false;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Outcome::Failed;
        }
    }
    return Outcome::Silent;
}

}  // namespace

bool startedFromTheDesktop() {
    if (::isatty(STDIN_FILENO)) return false;
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
        ::close(tty);
        return false;
    }
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

Reopened reopenInTerminal(const std::string& exe) {
    StartSignal signal;
    if (!signal.ready()) return Reopened::NoTerminal;
    for (const Terminal& terminal : kTerminals) {
        pid_t pid = -1;
        if (!spawn(terminal, exe, signal.path(), pid)) continue;
        // Silent: a window is up that shows the copy, or its failure. Either way
        // the person sees it; extracting here as well could extract twice.
        if (watch(pid, signal) != Outcome::Failed) return Reopened::InWindow;
    }
    return Reopened::NoTerminal;
}

void startedInWindow(const std::string& fifo, const std::string& title) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        const char byte = 1;
        (void)!::write(fd, &byte, 1);
        ::close(fd);
    }
    writeOut("\033]0;" + title + "\007");
}

void waitToClose() {
    writeOut("\nEnter キーを押すと閉じます。");
    (void)readLine();
}

}  // namespace sfx
