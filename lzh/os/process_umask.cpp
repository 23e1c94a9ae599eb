// process_umask.cpp - the umask as /proc reports it.
#include "lzh/os/process_umask.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string_view>

#include "lzh/os/unique_fd.h"

namespace lzh {

// Reads the start of the status text into a stack buffer, finds the umask's line and parses its
// octal digits, with 022 as the answer wherever a step fails.
uint32_t currentUmask() {
    UniqueFd fd(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (!fd) return 022;
    char buf[4096];
    ssize_t n = ::read(fd.get(), buf, sizeof buf - 1);
    if (n <= 0) return 022;
    buf[n] = '\0';
    std::string_view text(buf, static_cast<size_t>(n));
    constexpr std::string_view kKey = "Umask:";
    size_t at = text.find(kKey);
    if (at == std::string_view::npos) return 022;
    at = text.find_first_not_of(" \t", at + kKey.size());
    // from_chars leaves this value alone when no octal digit follows; "0027" is read as 027,
    // decimal 23.
    uint32_t mask = 022;
    if (at != std::string_view::npos)
        std::from_chars(text.data() + at, text.data() + text.size(), mask, 8);
    return mask & 0777;
}

}  // namespace lzh
