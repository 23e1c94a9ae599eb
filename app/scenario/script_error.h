// script_error.h - a scenario that does not fit the run: an answer of the wrong
// kind, answers running out or left over, a malformed scenario file. The runner
// reports it as {"event":"error"} and exits with status 2.
#pragma once

#include <stdexcept>

namespace app {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace app
