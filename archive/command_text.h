// command_text.h - the small text pieces that the operations build from.
#pragma once

#include <string>

namespace archive {

// x between two double-quote characters. Throws InputRefused when x itself holds
// one, since it would end the quoted argument early and change the command.
std::string Q(const std::string& x);

// The characters of name before its first "."; throws StepFailure when there is none.
std::string baseName(const std::string& name);

// The first (text length - count) characters; throws StepFailure when count
// exceeds the length.
std::string cutEnd(const std::string& text, std::size_t count);

bool endsWith(const std::string& text, char c);

// "\r\n", the line break inside boxes and prompts.
inline constexpr const char* kCrLf = "\r\n";

}  // namespace archive
