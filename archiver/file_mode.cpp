// file_mode.cpp - the umask from /proc.
#include "archiver/file_mode.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace archiver {

mode_t currentUmask() {
    mode_t mask = 022;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen("/proc/self/status", "re"), &std::fclose);
    if (f) {
        char line[256];
        while (std::fgets(line, sizeof line, f.get())) {
            unsigned value = 0;
            if (std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
    }
    return mask;
}

mode_t executableMode(mode_t from, mode_t umask) {
    const mode_t perm = from & 0777;
    return (perm | (perm & 0444) >> 2) & ~umask & 0777;
}

}  // namespace archiver
