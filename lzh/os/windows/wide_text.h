// wide_text.h - the engine's UTF-8 and the system's UTF-16, and paths of any length.
#pragma once

#include <string>
#include <string_view>

namespace lzh {

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::wstring widen(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view wide);

// An absolute path ("C:\a", "\\server\share\a") in the form the system takes
// at any length ("\\?\C:\a", "\\?\UNC\server\share\a"), which it also takes
// literally: no "." or ".." is resolved and no trailing dot or space dropped.
// A path already in that form is returned as it is.
std::wstring longPath(const std::wstring& absolute);

// `path` made absolute against the working folder, separators as "\".
std::wstring absolutePath(const std::wstring& path);

}  // namespace lzh
