// start_dispatch.h - the files the program was started with (a file manager's
// "open with", or a shell).
//
// An LZH archive by its content (archive_content.h) is extracted whatever its
// name, exactly as a dropped "x.LZH" is: LZH_Extract asks the same questions,
// makes the same folder named after it and shows the same report. Each such
// archive is extracted on its own, in the order given. Every other file is
// handled as a drop of those files on the window (drop_dispatch.h), after the
// archives. Drops keep their own rule: only a name ending in upper-case "LZH"
// is extracted there.
#pragma once

#include <string>
#include <vector>

#include "app/core/operation_request.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"

namespace app {

// items: absolute paths (start_files.h). An empty list does nothing.
void openAtStart(const std::vector<std::string>& items, platform::FileSystem& fileSystem,
                 platform::UserInterface& ui, OperationRunner& runner);

}  // namespace app
