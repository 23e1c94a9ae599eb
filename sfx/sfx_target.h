// sfx_target.h - which system a self-extracting executable runs on, and so
// which stub it is made from.
#pragma once

namespace sfx {

// Linux: the static ELF stub, a ".run". Windows: the mingw-w64 stub, an ".exe".
enum class SfxTarget { Linux, Windows };

}  // namespace sfx
