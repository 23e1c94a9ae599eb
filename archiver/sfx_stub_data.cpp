// sfx_stub_data.cpp - pulls the built stubs in with .incbin
// (TOLVEK_SFX_STUB_PATH, TOLVEK_SFX_STUB_WINDOWS_PATH).
//
// The assembler copies each file as it is, which is far faster to build than
// a generated array of several hundred thousand numbers.
#include "archiver/sfx_stub.h"

#if !defined(TOLVEK_SFX_STUB_PATH) || !defined(TOLVEK_SFX_STUB_WINDOWS_PATH)
#error "TOLVEK_SFX_STUB_PATH and TOLVEK_SFX_STUB_WINDOWS_PATH must name the built stubs"
#endif

#define TOLVEK_INCBIN(name, path)   \
    ".balign 16\n"                  \
    ".globl " name                  \
    "_begin\n"                      \
    ".hidden " name "_begin\n" name \
    "_begin:\n"                     \
    ".incbin \"" path               \
    "\"\n"                          \
    ".globl " name                  \
    "_end\n"                        \
    ".hidden " name "_end\n" name "_end:\n"

asm(".section .rodata.tolvek_sfx_stub,\"a\"\n" TOLVEK_INCBIN("tolvek_sfx_stub",
                                                             TOLVEK_SFX_STUB_PATH)
        TOLVEK_INCBIN("tolvek_sfx_stub_windows", TOLVEK_SFX_STUB_WINDOWS_PATH) ".previous\n");

extern "C" __attribute__((visibility("hidden"))) const uint8_t tolvek_sfx_stub_begin[];
extern "C" __attribute__((visibility("hidden"))) const uint8_t tolvek_sfx_stub_end[];
extern "C" __attribute__((visibility("hidden"))) const uint8_t tolvek_sfx_stub_windows_begin[];
extern "C" __attribute__((visibility("hidden"))) const uint8_t tolvek_sfx_stub_windows_end[];

namespace archiver {

std::span<const uint8_t> sfxStubBytes(sfx::SfxTarget target) noexcept {
    if (target == sfx::SfxTarget::Windows)
        return {tolvek_sfx_stub_windows_begin,
                static_cast<size_t>(tolvek_sfx_stub_windows_end - tolvek_sfx_stub_windows_begin)};
    return {tolvek_sfx_stub_begin,
            static_cast<size_t>(tolvek_sfx_stub_end - tolvek_sfx_stub_begin)};
}

}  // namespace archiver
