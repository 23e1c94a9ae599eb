// archiver_entry.h - the one call into the archiver library.
//
// Mirrors `extern "C" int Unlha(void* hwnd, const char* cmdLine, char* output,
// unsigned long size)`; the window handle is always null, so it is not a parameter.
#pragma once

#include <string>

namespace platform {

class ArchiverEntry {
public:
    virtual ~ArchiverEntry() = default;

    // Carries out cmdLine (UTF-8) and returns Unlha's result (0 = success). The
    // library leaves a NUL-terminated report of at most size - 1 bytes in output.
    // Throws Failure when the call cannot be made (the library cannot be loaded or
    // lacks Unlha); output is then untouched.
    virtual int Unlha(const std::string& cmdLine, char* output, unsigned long size) = 0;
};

}  // namespace platform
