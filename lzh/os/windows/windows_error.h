// windows_error.h - a failed system call as the engine's error.
//
// The engine and text/ speak errno: a Windows error code is carried as the
// errno of the same meaning, so the report words it as on Linux; the code
// itself stays in the detail.
#pragma once

#include <string>

#include "lzh/common/error.h"

namespace lzh {

// The errno that means what Windows error `code` means; EIO when none does.
int errnoOfWindowsError(unsigned long code);

// An Io error of `step` for `code` (GetLastError() right after the failing
// call), on `path` when the report is to name it; the code itself is kept in
// Error::number.
Error windowsError(unsigned long code, IoStep step, std::string path = {});

}  // namespace lzh
