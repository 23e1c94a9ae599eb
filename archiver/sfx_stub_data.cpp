// sfx_stub_data.cpp - pulls the built stub in with .incbin (TOLVEK_SFX_STUB_PATH).
//
// The assembler copies the file as it is, which is far faster to build than a
// generated array of several hundred thousand numbers.
#include "archiver/sfx_stub.h"

#ifndef TOLVEK_SFX_STUB_PATH
#error "TOLVEK_SFX_STUB_PATH must name the built stub"
#endif

asm(".section .rodata.tolvek_sfx_stub,\"a\"\n"
    ".balign 16\n"
    ".globl tolvek_sfx_stub_begin\n"
    ".hidden tolvek_sfx_stub_begin\n"
    "tolvek_sfx_stub_begin:\n"
    ".incbin \"" TOLVEK_SFX_STUB_PATH
    "\"\n"
    ".globl tolvek_sfx_stub_end\n"
    ".hidden tolvek_sfx_stub_end\n"
    "tolvek_sfx_stub_end:\n"
    ".previous\n");

extern "C" __attribute__((visibility("hidden"))) const uint8_t tolvek_sfx_stub_begin[];
extern "C" __attribute__((visibility("hidden"))) const uint8_t tolvek_sfx_stub_end[];

namespace archiver {

std::span<const uint8_t> sfxStubBytes() noexcept {
    return {tolvek_sfx_stub_begin,
            static_cast<size_t>(tolvek_sfx_stub_end - tolvek_sfx_stub_begin)};
}

}  // namespace archiver
