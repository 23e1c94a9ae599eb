// console.h - the stub's few words with the terminal, straight through the
// file descriptors: stdio would bring its buffers and formatting into a
// program that must stay small.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sfx {

void writeOut(std::string_view text);
void writeErr(std::string_view text);

// One line of standard input without its line end; nullopt at its end.
std::optional<std::string> readLine();

}  // namespace sfx
