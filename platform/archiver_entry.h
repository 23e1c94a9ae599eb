// archiver_entry.h - the one call into the archiver library.
//
// Mirrors `extern "C" int Unlha(void* hwnd, const char* cmdLine, char* output,
// unsigned long size)`; the window handle is always null, so it is not a parameter.
// A caller that wants to show how far a long call has come uses the second form,
// which also reports progress; callers that never ask for it get exactly Unlha.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Told how far a call has come, on the thread that made the call.
class ArchiverProgress {
  public:
    virtual ~ArchiverProgress() = default;

    // currentFile: the file being worked on (UTF-8, never null); bytes done and in
    // all. Returns false to cancel: the call then stops at the next member
    // boundary or sooner, removes what it was writing and returns kCancelled.
    virtual bool advance(const char* currentFile, std::uint64_t bytesDone,
                         std::uint64_t bytesTotal) = 0;
};

// The archive operations' end when the user stopped a call that was under way:
// the call returned kCancelled after the user asked it to stop. Not a Failure, so
// it never becomes a pending number; the operation ends without another word.
struct ArchiverCancelled {};

class ArchiverEntry {
  public:
    // The library's result for a call its progress observer cancelled.
    static constexpr int kCancelled = 8;

    virtual ~ArchiverEntry() = default;

    // Carries out cmdLine (UTF-8) and returns Unlha's result (0 = success). The
    // library leaves a NUL-terminated report of at most size - 1 bytes in output.
    // Throws Failure when the call cannot be made (the library cannot be loaded or
    // lacks Unlha); output is then untouched. A form that lets the user stop the
    // call throws ArchiverCancelled when the user did.
    virtual int Unlha(const std::string& cmdLine, char* output, unsigned long size) = 0;

    // Unlha, reporting progress to observer while the call runs. An entry that
    // cannot report progress just makes the call and never tells the observer.
    virtual int UnlhaWithProgress(const std::string& cmdLine, char* output, unsigned long size,
                                  ArchiverProgress& observer) {
        (void)observer;
        return Unlha(cmdLine, output, size);
    }
};

}  // namespace platform
