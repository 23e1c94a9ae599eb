// long_path.h - a full path rewritten with every component as the file system
// stores it.
//
// The leading "/" is the drive part and is never looked up; each prefix up to a
// "/" is looked up once, on the path as given, with the mask that admits hidden
// entries. Any component that is missing gives the empty text; a lookup that
// fails outright throws its Failure to the caller, whose step is then skipped.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace archive {

std::string Long_Path(platform::FileSystem& fileSystem, std::string path);

}  // namespace archive
