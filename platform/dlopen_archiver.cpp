// dlopen_archiver.cpp - loads the archiver library and calls its Unlha, or its
// UnlhaEx when progress is wanted and the library has it.
//
// RTLD_LOCAL keeps the library's symbols out of the program's namespace; the
// library is never resolved through LD_LIBRARY_PATH, only by its fixed path.
#include "platform/dlopen_archiver.h"

#include <dlfcn.h>

#include <utility>

#include "platform/failure.h"
#include "tolvek-lzh/unlha.h"

namespace platform {

static_assert(ArchiverEntry::kCancelled == UNLHA_ERR_CANCELLED);

namespace {

using UnlhaFunction = int (*)(void*, const char*, char*, unsigned long);
using UnlhaExFunction = int (*)(void*, const char*, char*, unsigned long, UnlhaProgressFn, void*);

// The library's C callback, handing each report to the observer. Nothing may
// unwind through the library, so an observer that throws cancels instead.
int forwardProgress(void* user, const char* currentFile, unsigned long long bytesDone,
                    unsigned long long bytesTotal) {
    try {
        return static_cast<ArchiverProgress*>(user)->advance(currentFile, bytesDone, bytesTotal)
                   ? 0
                   : 1;
    } catch (...) {
        return 1;
    }
}

}  // namespace

struct DlopenArchiver::Library {
    void* handle;
    UnlhaFunction unlha;
    UnlhaExFunction unlhaEx;  // null in a library older than progress reports

    Library(void* h, UnlhaFunction f, UnlhaExFunction ex) : handle(h), unlha(f), unlhaEx(ex) {}
    ~Library() { ::dlclose(handle); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

DlopenArchiver::DlopenArchiver(std::string libraryPath) : libraryPath_(std::move(libraryPath)) {}

DlopenArchiver::~DlopenArchiver() = default;

DlopenArchiver::Library& DlopenArchiver::library() {
    if (library_) return *library_;
    void* handle = ::dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        throw Failure(Failure::kLibraryNotLoaded,
                      "dlopen(" + libraryPath_ + "): " + (why ? why : "unknown error"));
    }
    ::dlerror();
    void* symbol = ::dlsym(handle, "Unlha");
    if (!symbol) {
        ::dlclose(handle);
        throw Failure(Failure::kEntryMissing, libraryPath_ + " has no entry point Unlha");
    }
    void* extended = ::dlsym(handle, "UnlhaEx");
    // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
    library_ = std::make_unique<Library>(handle, reinterpret_cast<UnlhaFunction>(symbol),
                                         reinterpret_cast<UnlhaExFunction>(extended));
    return *library_;
}

int DlopenArchiver::Unlha(const std::string& cmdLine, char* output, unsigned long size) {
    return library().unlha(nullptr, cmdLine.c_str(), output, size);
}

int DlopenArchiver::UnlhaWithProgress(const std::string& cmdLine, char* output, unsigned long size,
                                      ArchiverProgress& observer) {
    Library& lib = library();
    if (!lib.unlhaEx) return lib.unlha(nullptr, cmdLine.c_str(), output, size);
    return lib.unlhaEx(nullptr, cmdLine.c_str(), output, size, &forwardProgress, &observer);
}

}  // namespace platform
