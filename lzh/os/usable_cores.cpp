// usable_cores.cpp - the affinity mask counted. Not the online count
// (std::thread::hardware_concurrency()): that ignores the mask, and in the
// self-extracting stub it brings the C library's whole sysconf table along.
#include "lzh/os/usable_cores.h"

#include <sched.h>

namespace lzh {

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return 1;
}

}  // namespace lzh
