// sfx_stub.h - the self-extracting stubs' bytes, embedded in the library.
//
// Embedded at build time rather than installed beside the library: there is
// then one file to install and find, and a library can never meet a stub of
// another version.
#pragma once

#include <cstdint>
#include <span>

#include "sfx/sfx_target.h"

namespace archiver {

// The Linux stub (ELF) or the Windows one (PE).
std::span<const uint8_t> sfxStubBytes(sfx::SfxTarget target) noexcept;

}  // namespace archiver
