// mask_name.h - outside names made safe to show on a terminal or in a report.
#pragma once

#include <string>
#include <string_view>

namespace text {

// `name` with control characters, bidirectional controls and bytes that are not
// strict UTF-8 (overlong forms, surrogates) shown as "?"; the result is valid UTF-8.
std::string maskName(std::string_view name);

}  // namespace text
