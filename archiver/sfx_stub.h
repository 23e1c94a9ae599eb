// sfx_stub.h - the self-extracting stub's bytes, embedded in the library.
//
// Embedded at build time rather than installed beside the library: there is
// then one file to install and find, and a library can never meet a stub of
// another version.
#pragma once

#include <cstdint>
#include <span>

namespace archiver {

std::span<const uint8_t> sfxStubBytes() noexcept;

}  // namespace archiver
