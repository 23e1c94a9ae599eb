// thread_start.h - a thread started, or word that none could be had.
//
// std::thread's constructor throws where the system gives no more threads;
// every caller here then goes on on its own thread. Compiled with exceptions
// even in the self-extracting stub's copy, which has none elsewhere, so that
// this one throw is caught.
#pragma once

#include <functional>
#include <thread>

namespace lzh {

// Starts `body` on `t`, which runs no thread; false where none could be started.
bool startThread(std::thread& t, std::function<void()> body);

}  // namespace lzh
