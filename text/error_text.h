// error_text.h - an engine error in the user's words.
#pragma once

#include <string>

#include "lzh/error.h"

namespace text {

// Japanese description of what went wrong, without the file.
std::string describeError(const lzh::Error& e);

}  // namespace text
