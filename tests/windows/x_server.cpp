// x_server.cpp - Xvfb with -displayfd (it says its display when ready, so no
// guessing at a free number and no sleep), and xdotool on that display.
#include "tests/windows/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/archiver/test_support.h"

namespace windows_test {

XServer::XServer() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::dup2(fds[1], 3);  // not close-on-exec: Xvfb writes its display there
        ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24",
                "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
}

XServer::~XServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool XServer::xdotool(const std::vector<std::string>& args, std::string* out) const {
    std::vector<std::string> argv = {"/usr/bin/env", "DISPLAY=" + display_, "/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    archiver_test::ProcessResult r = archiver_test::runProcess(argv);
    if (out) *out = r.out;
    return r.status == 0;
}

std::string XServer::waitForWindow(const std::string& regex, int seconds) const {
    // Asked again and again rather than with xdotool's --sync: a window that
    // goes while xdotool looks at it (the dialog closing as the box opens) is
    // an X error that ends xdotool, and so that one wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
        std::string out;
        if (xdotool({"search", "--onlyvisible", "--name", regex}, &out) && !out.empty())
            return out.substr(0, out.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return {};
}

bool XServer::key(const std::string& window, const std::string& keys) const {
    return xdotool({"windowfocus", "--sync", window}) && xdotool({"key", "--clearmodifiers", keys});
}

bool XServer::type(const std::string& window, const std::string& text) const {
    return xdotool({"windowfocus", "--sync", window}) &&
           xdotool({"type", "--delay", "10", "--clearmodifiers", text});
}

}  // namespace windows_test
