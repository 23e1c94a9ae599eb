// thread_start.cpp - the one catch of a thread's start.
#include "lzh/os/thread_start.h"

#include <system_error>
#include <utility>

namespace lzh {

bool startThread(std::thread& t, std::function<void()> body) {
    try {
        t = std::thread(std::move(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace lzh
