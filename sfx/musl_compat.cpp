// musl_compat.cpp - what the C++ runtime (built for glibc) and the engine expect
// from the C library and musl does not have, or has only at a size the stub
// cannot carry. The stub alone is linked against
// musl (see CMakeLists.txt): a static glibc costs 680 KiB before any code.
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

extern "C" {

// libstdc++ skips atomic reference counts when this says the process has one
// thread; 0 keeps them, which is always correct.
char __libc_single_threaded = 0;

// The unwinder asks glibc for the frame tables of a code address and falls
// back to those registered at start (crtbeginT.o), which are the only ones in
// a static program.
int _dl_find_object(void* /*pc*/, void* /*result*/) { return -1; }

// Writes that never replace a file that appeared meanwhile (musl 1.2.3 has no
// wrapper for the system call).
int renameat2(int oldDir, const char* oldName, int newDir, const char* newName, unsigned flags) {
    return static_cast<int>(::syscall(SYS_renameat2, oldDir, oldName, newDir, newName, flags));
}

// The C++ runtime passes its English exception texts through gettext. The stub
// sets no locale and carries no catalogs, so musl's gettext would return them
// unchanged, after bringing its catalog reader and printf (12 KiB) along.
char* gettext(const char* text) { return const_cast<char*>(text); }

// std::random_device's source. Every kernel the stub runs on has getrandom.
uint32_t arc4random(void) {
    uint32_t value = 0;
    for (;;) {
        if (::getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value))
            return value;
        if (errno != EINTR) std::abort();
    }
}
}

namespace __gnu_cxx {

// Replaces the default terminate handler, which would bring the name
// demangler and stdio (50 KiB) for a message no user of the stub can act on.
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
