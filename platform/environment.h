// environment.h - what the operations learn about the program's own place.
#pragma once

#include <string>

namespace platform {

class Environment {
  public:
    virtual ~Environment() = default;

    // The folder that holds the running program, absolute, without a closing "/";
    // the empty text when the system cannot tell.
    virtual std::string programFolder() = 0;
};

}  // namespace platform
