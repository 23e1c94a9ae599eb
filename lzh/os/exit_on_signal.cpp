// exit_on_signal.cpp - the handler: only async-signal-safe calls.
#include "lzh/os/exit_on_signal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "lzh/os/temp_registry.h"

namespace lzh {
namespace {

// Set once before the handler is installed; the program's, as signals are.
std::atomic<const char*> farewellText{nullptr};

constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void onSignal(int sig) {
    removeRegisteredTemps();
    if (const char* text = farewellText.load(std::memory_order_relaxed)) {
        ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
        (void)ignored;
    }
    ::_exit(128 + sig);
}

}  // namespace

void exitOnSignals(const char* farewell) {
    farewellText.store(farewell, std::memory_order_relaxed);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigfillset(&sa.sa_mask);  // one handler at a time
    for (int sig : kExitSignals) {
        // A signal ignored on entry (`nohup`, a background job's SIGINT) stays ignored.
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

}  // namespace lzh
