// descriptor_budget.cpp - the descriptor limit less those in use.
#include "lzh/os/descriptor_budget.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>

namespace lzh {
namespace {

// Beyond this many free descriptors nothing here holds back.
constexpr size_t kPlenty = size_t{1} << 16;

// Open descriptors: the entries of /proc/self/fd less the one reading them.
bool countOpenInProc(size_t& open) {
    DIR* d = ::opendir("/proc/self/fd");
    if (d == nullptr) return false;
    size_t n = 0;
    while (const dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ++n;
    ::closedir(d);
    open = n > 0 ? n - 1 : 0;
    return true;
}

}  // namespace

size_t freeDescriptors() {
    rlimit rl{};
    if (::getrlimit(RLIMIT_NOFILE, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY ||
        rl.rlim_cur >= kPlenty)
        return kPlenty;
    const auto limit = static_cast<size_t>(rl.rlim_cur);
    size_t open = 0;
    if (!countOpenInProc(open))  // no /proc (the stub may run without one)
        for (size_t fd = 0; fd < limit; ++fd)
            if (::fcntl(static_cast<int>(fd), F_GETFD) != -1) ++open;
    return limit - std::min(open, limit);
}

}  // namespace lzh
