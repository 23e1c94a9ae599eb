// start_action.h - a file manager's action, run without the window.
#pragma once

#include <string>
#include <vector>

#include "app/core/operation_request.h"
#include "app/core/start_switches.h"
#include "platform/services.h"

namespace app {

// Runs Compress, SelfExtracting or ExtractHere on files (a drop's absolute
// paths) to its end and returns the program's exit status: 0, or 1 when an
// archive was not extracted in full or a failure stopped the work (its reason
// shown in a box first). runner runs the operations the drops ask for.
int runStartAction(StartAction action, const std::vector<std::string>& files,
                   platform::Services& services, OperationRunner& runner);

}  // namespace app
