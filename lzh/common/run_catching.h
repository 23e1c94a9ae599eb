// run_catching.h - what a task on a worker threw, to be thrown again by the
// thread that waits for it.
//
// Built without exceptions (the self-extracting stub's copy), a throw ends
// the program wherever it starts, so there is nothing to carry and `f` only runs.
#pragma once

#include <exception>

namespace lzh {

template <class F>
std::exception_ptr runCatching(F&& f) {
#if __cpp_exceptions
    try {
        f();
    } catch (...) {
        return std::current_exception();
    }
#else
    f();
#endif
    return nullptr;
}

}  // namespace lzh
