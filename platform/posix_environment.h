// posix_environment.h - the program's folder from /proc/self/exe.
#pragma once

#include "platform/environment.h"

namespace platform {

class PosixEnvironment final : public Environment {
  public:
    std::string programFolder() override;
};

}  // namespace platform
