// error_detail.h - the precise note on an engine error, for the report's 詳細 line.
#pragma once

#include <string>

#include "lzh/common/error.h"

namespace text {

// What exactly failed and where (the check, the header level and offset, the
// name concerned); for a system error the failed step and its number, never
// the system's own text. Empty when there is nothing more to say than the
// message (describeError) does.
std::string errorDetail(const lzh::Error& e);

}  // namespace text
