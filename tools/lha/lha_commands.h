// lha_commands.h - each LHa command as calls of the archiver's language.
#pragma once

#include "lha_options.h"

namespace lha_tool {

// Carries out the command, writing LHa's output and warnings; returns the exit
// status: 0, or 1 for an error (the library's report then on standard error).
int runLhaCommand(const LhaOptions& options);

}  // namespace lha_tool
