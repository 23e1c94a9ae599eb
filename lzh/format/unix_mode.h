// unix_mode.h - the type bits of a Unix mode as archives store them (extended
// header 0x50): the format's own values, the same on every system that reads it.
#pragma once

#include <cstdint>

namespace lzh {

inline constexpr uint32_t kUnixTypeMask = 0170000;
inline constexpr uint32_t kUnixDirectory = 0040000;
inline constexpr uint32_t kUnixRegular = 0100000;
inline constexpr uint32_t kUnixSymlink = 0120000;

}  // namespace lzh
