// error_text.h - an engine error in the user's words.
#pragma once

#include <string>

#include "lzh/common/error.h"

namespace text {

// A system error number in plain words, without the system's own text.
std::string errnoWords(int err);

// Japanese description of what went wrong, without the file.
std::string describeError(const lzh::Error& e);

}  // namespace text
