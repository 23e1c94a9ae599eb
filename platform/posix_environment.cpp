// posix_environment.cpp - the program's folder, read from the kernel's link to
// the running executable so that the working folder and argv[0] never matter.
#include "platform/posix_environment.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string PosixEnvironment::programFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute()) return {};
    return exe.parent_path().string();
}

}  // namespace platform
