// small_runtime.cpp - what the C++ runtime would bring for failures the stub
// cannot act on, replaced by an end.
//
// The stub is built without exceptions; the runtime's throwing helpers and its
// operator new would still bring the whole exception machinery (about 40 KiB,
// a third of the stub) for out-of-memory and out-of-range reports nobody reads.
// Running out of memory or breaking a library precondition ends the program,
// as the Linux stub does on an exception it does not catch.
#include <cstdlib>
#include <new>

namespace std {

[[noreturn]] void __throw_bad_alloc() { std::abort(); }
[[noreturn]] void __throw_bad_array_new_length() { std::abort(); }
[[noreturn]] void __throw_length_error(const char*) { std::abort(); }
[[noreturn]] void __throw_logic_error(const char*) { std::abort(); }
[[noreturn]] void __throw_out_of_range(const char*) { std::abort(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
[[noreturn]] void __throw_invalid_argument(const char*) { std::abort(); }
[[noreturn]] void __throw_bad_function_call() { std::abort(); }
// The checks of _GLIBCXX_ASSERTIONS (an index past a vector's end): the
// program stops rather than read or write beside its data.
[[noreturn]] void __glibcxx_assert_fail(const char*, int, const char*, const char*) noexcept {
    std::abort();
}

}  // namespace std

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

void* operator new(std::size_t n) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) std::abort();
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// std::stable_sort's buffer: it sorts in place when this gives nothing.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
